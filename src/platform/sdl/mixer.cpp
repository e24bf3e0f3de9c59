#include "platform/sdl/mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/game.h"
#include "core/log.h"
#include "core/scene_object.h"

namespace ls::desktop {

namespace {
constexpr size_t kVoiceCapacity = 256;

// A voice the game ended by reaching the clip's end (not by Stop): the device side, which
// runs a little behind the game's clock, lets its own copy play out.
bool EndedNaturally(const Voice& v) { return !v.active && v.clip && v.position >= v.clip->length(); }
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
    staging_.reserve(kVoiceCapacity);
    published_.reserve(kVoiceCapacity);
    incoming_.reserve(kVoiceCapacity);
    playing_.reserve(kVoiceCapacity);
    merged_.reserve(kVoiceCapacity);
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = kDeviceFrames;
    want.callback = &Mixer::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        log.Error(std::string("audio: cannot open the output: ") + SDL_GetError());
        Close();
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void Mixer::SetPaused(bool paused) {
    paused_ = paused;
    if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void Mixer::Close() {
    if (device_) SDL_CloseAudioDevice(device_);  // joins the callback's thread
    device_ = 0;
    if (initialisedAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    initialisedAudio_ = false;
}

void Mixer::WaitForFrames(uint64_t frames, double timeoutSeconds) const {
    const uint64_t target = renderedFrames() + frames;
    const Uint64 end = SDL_GetTicks64() + Uint64(timeoutSeconds * 1000);
    while (device_ && renderedFrames() < target && SDL_GetTicks64() < end) SDL_Delay(2);
}

void Mixer::Publish(const Game& game) {
    staging_.clear();
    auto add = [&](const Voice& v, float gain, float share, float pitch) {
        if (v.clip && (v.active || EndedNaturally(v))) staging_.push_back({v, gain, share, -1, pitch});
    };
    // Under a page that covers the whole game (an ad) the game is silent, as a phone silences
    // a covered game; its voices go on, so they sound again where they are once it goes.
    const float master = game.covered() ? 0.0f : masterGain;
    for (AudioSource* s : game.audioSources()) {
        if (!s->object().activeInHierarchy()) continue;
        const float gain = master * s->volume();
        add(s->mainVoice(), gain, s->mixGain(), std::max(0.0f, s->pitch()));
        for (const Voice& v : s->oneShots()) add(v, gain, s->mixGain(), 1.0f);
    }
    std::lock_guard lock(handoverMutex_);
    published_.swap(staging_);
    fresh_ = true;
}

void Mixer::Mix(Game& game, double seconds) {
    if (!device_) return;  // the runtime advances the voices itself
    Publish(game);
    for (AudioSource* s : game.audioSources())
        if (s->object().activeInHierarchy()) s->Advance(seconds);
}

void Mixer::TakePublished() {
    {
        // Never wait on the main thread: when it holds the lock, mix what we had.
        std::unique_lock lock(handoverMutex_, std::try_to_lock);
        if (!lock.owns_lock() || !fresh_) return;
        incoming_.swap(published_);
        fresh_ = false;
    }
    // Voices already playing keep their own position (the game's runs on frame time);
    // new ones start where the game put them; ones the game dropped or stopped go.
    merged_.clear();
    for (const PlayingVoice& in : incoming_) {
        auto same = std::find_if(playing_.begin(), playing_.end(),
                                 [&](const PlayingVoice& p) { return p.voice.serial == in.voice.serial; });
        if (same != playing_.end()) {
            PlayingVoice kept = in;
            kept.voice.position = same->voice.position;
            kept.renderedShare = same->renderedShare;
            kept.voice.active = same->voice.active && (in.voice.active || EndedNaturally(in.voice));
            merged_.push_back(kept);
        } else if (in.voice.active) {
            merged_.push_back(in);
        }
    }
    playing_.swap(merged_);
}

void Mixer::Render(float* out, int frames) {
    TakePublished();
    std::fill(out, out + frames, 0.0f);
    const double seconds = double(frames) / kRate;
    for (PlayingVoice& p : playing_) {
        if (!p.voice.active) continue;
        const float from = p.renderedShare < 0 ? p.share : p.renderedShare;
        AudioSource::MixVoice(p.voice, out, frames, kRate, p.gain * from, p.gain * p.share, p.pitch);
        p.renderedShare = p.share;
        AudioSource::AdvanceVoice(p.voice, seconds * p.pitch);
    }
    // Soft knee near full scale instead of harsh clipping when many voices overlap.
    for (int i = 0; i < frames; ++i) out[i] = SoftLimit(out[i]);
    rendered_.fetch_add(uint64_t(frames), std::memory_order_relaxed);
}

void Mixer::Callback(void* self, uint8_t* stream, int bytes) {
    static_cast<Mixer*>(self)->Render(reinterpret_cast<float*>(stream), bytes / int(sizeof(float)));
}

}  // namespace ls::desktop
