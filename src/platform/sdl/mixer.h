#pragma once
// Plays the game's audio sources through SDL's audio device: each frame mixes every
// shown source (AudioSource::MixInto) and queues the samples, keeping the queue short.
#include <cstdint>
#include <vector>

namespace ls {
class Game;
class Log;
}  // namespace ls

namespace ls::desktop {

class Mixer {
  public:
    static constexpr int kRate = 44100;
    Mixer() = default;
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Opens the default output; false (and a log line) when there is none. The game's
    // own voice advancing then stays on.
    bool Open(Log& log);
    void Close();
    bool isOpen() const { return device_ != 0; }

    // Renders `seconds` of audio (a frame's real time). When the queue is already long the
    // voices advance without being queued, so sound never lags behind the picture.
    void Mix(Game& game, double seconds);
    // Samples waiting in the device queue.
    uint32_t queuedFrames() const;
    // Waits until the device has played what is queued, at most `timeoutSeconds`.
    void Drain(double timeoutSeconds);
    float masterGain = 0.8f;

  private:
    void Render(Game& game, int frames);
    void Skip(Game& game, int frames);

    uint32_t device_ = 0;
    bool initialisedAudio_ = false;
    double carry_ = 0;
    std::vector<float> buffer_;
};

}  // namespace ls::desktop
