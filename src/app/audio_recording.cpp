/*
 * Mixes the game's sources into two WAV files, the whole sound and the engine alone, and logs the
 * engine's state as CSV. The constructor writes headers that state no samples, Mix appends samples
 * and counts them in frames_, and Close goes back to put the real length into both headers. The
 * float and PCM buffers are members, so they are reused from one Mix to the next.
 */
#include "app/audio_recording.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "core/audio.h"
#include "core/game.h"
#include "core/scene_object.h"
#include "ride/bike_controller.h"
#include "ride/vehicle_audio.h"

namespace ls::app {

namespace {

template <class T>
void Put(std::ofstream& out, T value) {
    // WAV is little-endian, as the machines we record on are.
    out.write(reinterpret_cast<const char*>(&value), sizeof value);
}

}  // namespace

AudioRecording::AudioRecording(const std::filesystem::path& file, Game& game)
    : game_(game), file_(file) {
    wav_.open(file, std::ios::binary | std::ios::trunc);
    engineWav_.open(file.string() + ".engine.wav", std::ios::binary | std::ios::trunc);
    engine_.open(file.string() + ".engine.csv", std::ios::trunc);
    if (!wav_ || !engineWav_ || !engine_)
        throw std::invalid_argument("cannot write the recording " + file.string());
    WriteHeader(wav_, 0);
    WriteHeader(engineWav_, 0);
    engine_ << "time,speed,throttle,load,gear,pitch,on_gain,off_gain\n";
    // Set last, so a constructor that throws leaves the game's setting as it was.
    game_.externalAudioMixer = true;
}

AudioRecording::~AudioRecording() {
    // The result of Close is lost here; a caller who must know whether the files were written
    // calls Close first.
    if (!closed_) Close();
}

void AudioRecording::WriteHeader(std::ofstream& wav, uint32_t sampleFrames) {
    const uint32_t dataBytes = sampleFrames * 2;
    wav.write("RIFF", 4);
    // The size counts what follows these first 8 bytes: 36 bytes of header and the samples. One
    // second is 48000 frames, so 96000 data bytes and 96036 here.
    Put<uint32_t>(wav, 36 + dataBytes);
    wav.write("WAVEfmt ", 8);
    Put<uint32_t>(wav, 16);
    Put<uint16_t>(wav, 1);  // PCM
    Put<uint16_t>(wav, 1);  // mono
    Put<uint32_t>(wav, kRate);
    Put<uint32_t>(wav, kRate * 2);
    Put<uint16_t>(wav, 2);
    Put<uint16_t>(wav, 16);
    wav.write("data", 4);
    Put<uint32_t>(wav, dataBytes);
}

void AudioRecording::WriteSamples(std::ofstream& wav, const std::vector<float>& samples,
                                  std::vector<int16_t>& pcm) {
    pcm.resize(samples.size());
    // Clamping first keeps the product within int16_t: 1.0 gives 32767, -1.0 gives -32767 and 0.5
    // gives 16384.
    for (size_t i = 0; i < samples.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    wav.write(reinterpret_cast<const char*>(pcm.data()),
              static_cast<std::streamsize>(pcm.size() * 2));
}

bool AudioRecording::IsEngine(const AudioSource* source) const {
    const VehicleAudio* engine = VehicleAudio::_Instance;
    return engine && (source == engine->BikeAudio.get() || source == engine->OverrunAudio.get());
}

void AudioRecording::Mix(double seconds) {
    // The fraction is carried over, or the sound would drift shorter than the ride. A step of
    // 1/144 s is 333.33 samples: 333 are mixed now and the 0.33 is added to the next call.
    owed_ += seconds * kRate;
    const auto frames = static_cast<int>(std::floor(owed_));
    owed_ -= frames;
    // Logged before the early return, so a step too short for a whole sample still gets its row.
    LogEngine();
    if (frames <= 0) return;
    const auto n = static_cast<size_t>(frames);
    mixed_.assign(n, 0.0f);
    engineMixed_.assign(n, 0.0f);
    // A covered game is mixed at gain 0 rather than skipped, so the files keep pace with the ride.
    const float master = game_.covered() ? 0.0f : kMasterGain;
    for (AudioSource* s : game_.audioSources()) {
        if (!s->object().activeInHierarchy()) continue;
        one_.assign(n, 0.0f);
        s->MixInto(one_.data(), frames, kRate, master);
        const bool engine = IsEngine(s);
        for (size_t i = 0; i < n; ++i) {
            mixed_[i] += one_[i];
            if (engine) engineMixed_[i] += one_[i];
        }
    }
    WriteSamples(engineWav_, engineMixed_, pcm_);
    for (float& v : mixed_) v = SoftLimit(v);
    WriteSamples(wav_, mixed_, pcm_);
    frames_ += static_cast<uint64_t>(frames);
}

void AudioRecording::LogEngine() {
    const VehicleAudio* engine = VehicleAudio::_Instance;
    if (!engine) return;
    const bool throttle = engine->bike && engine->bike->isThrottle;
    const EngineMixOutput& m = engine->mixed();
    engine_ << game_.clock().time << ',' << engine->CurrentSpeed << ',' << (throttle ? 1 : 0) << ','
            << engine->mix().load() << ',' << engine->mix().gear() << ','
            << (engine->BikeAudio ? engine->BikeAudio->pitch() : 0.0f) << ',' << m.onGain << ','
            << m.offGain << '\n';
}

bool AudioRecording::Close() {
    closed_ = true;
    // The header's sizes are 32-bit byte counts. The cap of 2147483583 frames, about 12.4 hours,
    // makes 4294967166 data bytes, which still fits after 36 is added.
    const auto frames = static_cast<uint32_t>(std::min<uint64_t>(frames_, UINT32_MAX / 2 - 64));
    for (std::ofstream* wav : {&wav_, &engineWav_}) {
        // The header has the same length both times, so it covers the first one exactly and leaves
        // the samples alone.
        wav->seekp(0);
        WriteHeader(*wav, frames);
        wav->close();
    }
    engine_.close();
    // Asked after closing, since a failed write of buffered data may show only then.
    return !wav_.fail() && !engineWav_.fail() && !engine_.fail();
}

}  // namespace ls::app
