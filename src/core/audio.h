#pragma once
// Audio model: clips by name, sources with voices. The runtime advances voices every
// frame; a frontend's mixer renders them into the device at the same time.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/component.h"

namespace ls {

struct AudioClip {
    std::string name;
    int sampleRate = 22050;
    std::vector<float> samples;  // mono, -1..1
    // Silence that follows the samples, in samples: part of the clip (it plays, loops and ends
    // as if stored) but kept as a count, so that a jingle's long quiet tail costs no memory.
    size_t silentTail = 0;
    // Samples still in the file they are kept in (a bank's clip no one has played yet): they
    // count in the length, and `readSamples` brings them into `samples` before the clip plays.
    size_t unreadSamples = 0;
    void (*readSamples)(const AudioClip& clip) = nullptr;
    // Seconds, the silent tail included.
    double length() const {
        return sampleRate > 0 ? double(samples.size() + unreadSamples + silentTail) / sampleRate
                              : 0;
    }
};

// Brings a clip's unread samples into memory (nothing for a clip already in memory, or none).
void ReadUnreadSamples(const AudioClip* clip);

// Moves the clip's trailing exact zeros into its silent tail; it sounds the same.
void TrimSilentTail(AudioClip& clip);

// The clips of the game, owned for the runtime's whole life.
class AudioLibrary {
public:
    const AudioClip* Add(AudioClip clip);
    // A clip that outlives every game (the built-in clips, made once a process): listed, not
    // copied, so each game does not carry its own megabytes of the same samples.
    const AudioClip* AddLasting(const AudioClip& clip);
    const AudioClip* Find(const std::string& name) const;
    size_t size() const { return clips_.size(); }

private:
    struct Entry {
        std::unique_ptr<AudioClip> owned;  // empty for a lasting clip
        const AudioClip* clip = nullptr;
    };
    std::map<std::string, Entry> clips_;
};

struct Voice {
    const AudioClip* clip = nullptr;
    double position = 0;  // seconds into the clip
    float volume = 1;
    bool loop = false;
    bool active = false;
    // Tells one playing apart from the next on the same slot (a mixer on another thread
    // follows voices by it); 0 for a voice never played.
    uint32_t serial = 0;
};

class AudioSource : public Component {
public:
    LS_COMPONENT(AudioSource)
    static constexpr size_t kMaxOneShots = 8;

    const AudioClip* clip = nullptr;
    bool loop = false;
    bool playOnWake = false;

    float volume() const { return volume_; }
    // Clamped to 0..1.
    void SetVolume(float v);
    float pitch() const { return pitch_; }
    void SetPitch(float p) { pitch_ = p; }
    // A share of the volume that the source's own game component sets (a layer of the engine,
    // its level at speed), apart from the volume the settings write. Clamped to 0..1.
    float mixGain() const { return mixGain_; }
    void SetMixGain(float g);
    // What the source sounds at: volume times mix gain.
    float outputVolume() const { return volume_ * mixGain_; }

    // Plays `clip` from its start, replacing what the main voice played.
    void Play();
    // Stops the main voice and every one-shot.
    void Stop();
    // Plays a clip once, overlapping what is playing (oldest voice reused when full).
    void PlayOneShot(const AudioClip* oneShot, float volumeScale = 1);
    bool isPlaying() const;

    const Voice& mainVoice() const { return main_; }
    const std::array<Voice, kMaxOneShots>& oneShots() const { return oneShots_; }
    // Advances the voices by `seconds` of real time (scaled by pitch); ends finished ones.
    void Advance(double seconds);
    // Renders `frames` samples at `rate` into `out` (adding), then advances as Advance does.
    // A change of the mix gain since the last call is spread over the samples, so a fading
    // layer does not click.
    void MixInto(float* out, int frames, int rate, float gain);

    // One voice on its own: a mixer holding copies of voices renders and advances them so.
    static void AdvanceVoice(Voice& v, double seconds);
    static void MixVoice(const Voice& v, float* out, int frames, int rate, float gain, float pitch);
    // The same with the gain moving evenly from `gainFrom` at the first sample to `gainTo` at the last.
    static void MixVoice(const Voice& v, float* out, int frames, int rate, float gainFrom, float gainTo,
                         float pitch);

protected:
    void OnActivation(bool active) override;
    void OnAttached() override;
    void OnRemoved() override;

private:

    float volume_ = 1;
    float mixGain_ = 1;
    float pitch_ = 1;
    float mixedGain_ = -1;  // the mix gain MixInto last rendered at; -1: none yet
    Voice main_;
    std::array<Voice, kMaxOneShots> oneShots_{};
};

// Full scale with a soft knee: loud mixes bend toward +-1 instead of clipping harshly.
float SoftLimit(float sample);

}  // namespace ls
