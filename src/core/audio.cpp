/*
 * Keeps clips by name and plays them through sources, each with a main voice and a fixed set of
 * one-shot slots. Play and PlayOneShot load a clip's unread samples and then fill a voice. MixInto
 * adds the voices to a buffer and moves them on, while Advance moves them without rendering. Voice
 * positions are in seconds, so they do not depend on the output rate.
 */
#include "core/audio.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "core/game.h"

namespace ls {

void TrimSilentTail(AudioClip& clip) {
    size_t kept = clip.samples.size();
    while (kept > 0 && clip.samples[kept - 1] == 0.0f) --kept;
    // Added to the tail already there, so the length stays the same: ten samples ending in three
    // zeros become seven stored and three counted.
    clip.silentTail += clip.samples.size() - kept;
    clip.samples.resize(kept);
    clip.samples.shrink_to_fit();
}

void ReadUnreadSamples(const AudioClip* clip) {
    if (clip && clip->unreadSamples > 0 && clip->readSamples) clip->readSamples(*clip);
}

const AudioClip* AudioLibrary::Add(AudioClip clip) {
    auto owned = std::make_unique<AudioClip>(std::move(clip));
    const AudioClip* raw = owned.get();
    // The clip stays at one heap address while the map changes. Adding a name again frees the
    // owned clip it had, which ends earlier pointers to it.
    clips_[raw->name] = Entry{std::move(owned), raw};
    return raw;
}

const AudioClip* AudioLibrary::AddLasting(const AudioClip& clip) {
    clips_[clip.name] = Entry{nullptr, &clip};
    return &clip;
}

const AudioClip* AudioLibrary::Find(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second.clip;
}

namespace {
uint32_t NextSerial() {
    static std::atomic<uint32_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

void AudioSource::SetVolume(float v) { volume_ = std::clamp(v, 0.0f, 1.0f); }
void AudioSource::SetMixGain(float g) { mixGain_ = std::clamp(g, 0.0f, 1.0f); }

float SoftLimit(float sample) {
    const float a = std::abs(sample);
    // The curve meets the straight part at 0.8 with the same slope, so there is no kink; 1.0 comes
    // out at about 0.952.
    return a > 0.8f ? std::copysign(0.8f + 0.2f * std::tanh((a - 0.8f) / 0.2f), sample) : sample;
}

void AudioSource::Play() {
    // Read here, before any voice holds the clip: a mixer on another thread never sees it change.
    ReadUnreadSamples(clip);
    main_ = Voice{clip, 0, 1, loop, clip != nullptr, NextSerial()};
}

void AudioSource::Stop() {
    main_.active = false;
    for (auto& v : oneShots_) v.active = false;
}

void AudioSource::PlayOneShot(const AudioClip* oneShot, float volumeScale) {
    if (!oneShot) return;
    ReadUnreadSamples(oneShot);
    Voice* slot = nullptr;
    for (auto& v : oneShots_)
        if (!v.active) {
            slot = &v;
            break;
        }
    if (!slot) {  // all busy: take the one furthest along
        // One-shots ignore pitch and advance at one rate, so the furthest along is the one started
        // first.
        slot = &*std::max_element(oneShots_.begin(), oneShots_.end(),
                                  [](const Voice& a, const Voice& b) { return a.position < b.position; });
    }
    *slot = Voice{oneShot, 0, volumeScale, false, true, NextSerial()};
}

bool AudioSource::isPlaying() const {
    if (main_.active) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(), [](const Voice& v) { return v.active; });
}

void AudioSource::AdvanceVoice(Voice& v, double seconds) {
    if (!v.active || !v.clip) return;
    v.position += seconds;
    const double len = v.clip->length();
    if (v.position >= len) {
        if (v.loop && len > 0) {
            // Keeps the overshoot so a loop stays in time: 2.1 s into a 2 s clip becomes 0.1 s.
            v.position = std::fmod(v.position, len);
        } else {
            v.active = false;
        }
    }
}

void AudioSource::Advance(double seconds) {
    // Pitch applies to the main voice only, and a negative one counts as 0, which holds the voice
    // in place.
    const double s = seconds * std::max(0.0f, pitch_);
    AdvanceVoice(main_, s);
    for (auto& v : oneShots_) AdvanceVoice(v, seconds);
}

void AudioSource::MixVoice(const Voice& v, float* out, int frames, int rate, float gain, float pitch) {
    MixVoice(v, out, frames, rate, gain, gain, pitch);
}

void AudioSource::MixVoice(const Voice& v, float* out, int frames, int rate, float gainFrom, float gainTo,
                           float pitch) {
    if (!v.active || !v.clip || v.clip->samples.empty()) return;
    const auto& s = v.clip->samples;
    const size_t stored = s.size();
    const size_t total = stored + v.clip->silentTail;
    // A 22050 Hz clip at pitch 1 into 44100 Hz output steps by 0.5, so every second output sample
    // falls between two clip samples.
    const double step = double(v.clip->sampleRate) * pitch / rate;  // clip samples per output sample
    double pos = v.position * v.clip->sampleRate;
    const double n = double(total);
    const float g0 = gainFrom * v.volume;
    // Dividing by one less than the frame count makes the last sample reach gainTo; a single frame
    // uses gainFrom alone.
    const float slope = frames > 1 ? (gainTo - gainFrom) * v.volume / float(frames - 1) : 0.0f;
    // The sample after `i`, as a stored clip of `total` samples would have it.
    auto next = [&](size_t i) {
        if (i + 1 < stored) return s[i + 1];
        if (i + 1 < total) return 0.0f;
        // At the very end a loop blends toward its first sample, so the seam is smooth, and a clip
        // played once holds its last value.
        return v.loop ? s[0] : (i < stored ? s[i] : 0.0f);
    };
    for (int i = 0; i < frames; ++i) {
        if (pos >= n) {
            if (!v.loop) break;
            pos = std::fmod(pos, n);
        }
        const auto i0 = static_cast<size_t>(pos);
        const float frac = static_cast<float>(pos - double(i0));
        const float s0 = i0 < stored ? s[i0] : 0.0f;
        out[i] += (g0 + slope * float(i)) * (s0 + (next(i0) - s0) * frac);
        pos += step;
    }
}

void AudioSource::MixInto(float* out, int frames, int rate, float gain) {
    const float to = gain * outputVolume();
    // The first call has no earlier gain and starts at the present one, so there is no ramp. Only
    // the mix gain is ramped; a volume change applies at once.
    const float from = gain * volume_ * (mixedGain_ < 0 ? mixGain_ : mixedGain_);
    mixedGain_ = mixGain_;
    MixVoice(main_, out, frames, rate, from, to, std::max(0.0f, pitch_));
    for (auto& v : oneShots_) MixVoice(v, out, frames, rate, from, to, 1.0f);
    // Comes after all voices are rendered, because MixVoice leaves positions alone and reads them
    // as the buffer's start.
    Advance(double(frames) / rate);
}

void AudioSource::OnAttached() { game().RegisterAudioSource(this); }
void AudioSource::OnRemoved() { game().UnregisterAudioSource(this); }

void AudioSource::OnActivation(bool active) {
    if (!active) {
        Stop();
    } else if (playOnWake && clip) {
        Play();
    }
}

}  // namespace ls
