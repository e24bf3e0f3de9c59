#include "platform/sdl/mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/game.h"
#include "core/log.h"
#include "core/scene_object.h"

namespace ls::desktop {

namespace {
// Queue targets in samples: enough to ride over a slow frame, short enough to feel instant.
constexpr int kLowWater = Mixer::kRate * 45 / 1000;
constexpr int kHighWater = Mixer::kRate * 110 / 1000;
}  // namespace

Mixer::~Mixer() { Close(); }

bool Mixer::Open(Log& log) {
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log.Error(std::string("audio: no audio: ") + SDL_GetError());
            return false;
        }
        initialisedAudio_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        log.Error(std::string("audio: cannot open the output: ") + SDL_GetError());
        Close();
        return false;
    }
    buffer_.reserve(size_t(kHighWater) * 2);
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void Mixer::Close() {
    if (device_) SDL_CloseAudioDevice(device_);
    device_ = 0;
    if (initialisedAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    initialisedAudio_ = false;
}

uint32_t Mixer::queuedFrames() const {
    return device_ ? SDL_GetQueuedAudioSize(device_) / sizeof(float) : 0;
}

void Mixer::Drain(double timeoutSeconds) {
    const Uint64 end = SDL_GetTicks64() + Uint64(timeoutSeconds * 1000);
    while (device_ && queuedFrames() > 0 && SDL_GetTicks64() < end) SDL_Delay(5);
}

void Mixer::Skip(Game& game, int frames) {
    if (frames <= 0) return;
    for (AudioSource* s : game.audioSources())
        if (s->object().activeInHierarchy()) s->Advance(double(frames) / kRate);
}

void Mixer::Render(Game& game, int frames) {
    if (frames <= 0) return;
    buffer_.assign(size_t(frames), 0.0f);
    for (AudioSource* s : game.audioSources())
        if (s->object().activeInHierarchy()) s->MixInto(buffer_.data(), frames, kRate, masterGain);
    for (float& v : buffer_) {
        // Soft knee near full scale instead of harsh clipping when many voices overlap.
        const float a = std::abs(v);
        if (a > 0.8f) v = std::copysign(0.8f + 0.2f * std::tanh((a - 0.8f) / 0.2f), v);
    }
    SDL_QueueAudio(device_, buffer_.data(), Uint32(buffer_.size() * sizeof(float)));
}

void Mixer::Mix(Game& game, double seconds) {
    const double exact = seconds * kRate + carry_;
    const int frames = int(std::floor(exact));
    carry_ = exact - frames;
    if (!device_) return;  // the runtime advances the voices itself
    const int queued = int(queuedFrames());
    int render = frames;
    if (queued + frames > kHighWater) {
        // Running ahead of the device (frames faster than real time): drop the excess.
        render = std::max(0, kHighWater - queued);
        Skip(game, frames - render);
    } else if (queued + frames < kLowWater) {
        render = kLowWater - queued;  // catch up after a stall
    }
    Render(game, render);
}

}  // namespace ls::desktop
