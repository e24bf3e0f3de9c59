#pragma once
// Plays the game's audio sources through SDL's audio device. Once a frame the main thread
// publishes a copy of every shown voice; the device's callback mixes its own copies of
// them, so sound keeps flowing however late a frame runs. The handover holds a lock only
// for a swap, never across a frame or a mix.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "core/audio.h"

namespace ls {
class Game;
class Log;
}  // namespace ls

namespace ls::desktop {

class Mixer {
  public:
    static constexpr int kRate = 48000;
    // Device buffer in sample frames: ~21 ms, enough for a busy machine to reach the callback
    // in time, short enough that a crash or a pass still sounds at once.
    static constexpr int kDeviceFrames = 1024;
    Mixer() = default;
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Opens the default output; false (and a log line) when there is none. The game's
    // own voice advancing then stays on.
    bool Open(Log& log);
    void Close();
    bool isOpen() const { return device_ != 0; }
    // Stops the device (the app left the screen) or starts it again; voices stay as they were.
    void SetPaused(bool paused);
    bool paused() const { return paused_; }

    // Once a frame: publishes the shown voices for the device, then advances the game's own
    // copies by `seconds` of real time (the game reads them: isPlaying, one-shot slots).
    void Mix(Game& game, double seconds);
    // Hands the shown voices to the device side (main thread).
    void Publish(const Game& game);
    // The device side: mixes `frames` samples into `out` (overwriting) from the voices last
    // published, advancing its own copies. Called by the audio callback.
    void Render(float* out, int frames);

    // Samples the device side has produced, and voices it is playing (any thread).
    uint64_t renderedFrames() const { return rendered_.load(std::memory_order_relaxed); }
    // Waits until the device side has produced `frames` more samples, at most `timeoutSeconds`.
    void WaitForFrames(uint64_t frames, double timeoutSeconds) const;
    float masterGain = 0.8f;

  private:
    struct PlayingVoice {
        Voice voice;
        float gain = 1;   // master gain times the source's volume
        // The source's mix gain, and the one its last rendered sample had (-1: none yet): a
        // change is spread over the next buffer, so a fading layer does not click at each
        // buffer's edge.
        float share = 1, renderedShare = -1;
        float pitch = 1;  // the source's pitch for its main voice, 1 for one-shots
    };
    static void Callback(void* self, uint8_t* stream, int bytes);
    void TakePublished();

    uint32_t device_ = 0;
    bool paused_ = false;
    bool initialisedAudio_ = false;
    // Main thread: built here, then swapped into `published_` under the lock.
    std::vector<PlayingVoice> staging_;
    std::mutex handoverMutex_;
    std::vector<PlayingVoice> published_;
    bool fresh_ = false;
    // Device side only.
    std::vector<PlayingVoice> incoming_;
    std::vector<PlayingVoice> playing_;
    std::vector<PlayingVoice> merged_;
    std::atomic<uint64_t> rendered_{0};
};

}  // namespace ls::desktop
