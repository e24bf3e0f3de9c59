#pragma once
// What a headless game sounds like, written to a WAV file (48 kHz, mono, 16-bit): after each
// frame every shown source is mixed as the window's mixer mixes it, so a ride can be listened
// to and measured without a sound card. Beside it FILE.engine.wav holds the bike's engine on its
// own (the same samples, before the full mix's soft limit), so its share of the mix can be
// measured, and FILE.engine.csv the engine's mix of each frame (speed, throttle, load, gear,
// pitch, the two layers' gains).
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace ls {
class AudioSource;
class Game;
}  // namespace ls

namespace ls::app {

class AudioRecording {
  public:
    static constexpr int kRate = 48000;
    static constexpr float kMasterGain = 0.8f;  // as the window's mixer

    // Opens the file; throws std::invalid_argument when it cannot be written. The game then
    // leaves its sources' voices for this recording to advance.
    AudioRecording(const std::filesystem::path& file, Game& game);
    ~AudioRecording();
    AudioRecording(const AudioRecording&) = delete;
    AudioRecording& operator=(const AudioRecording&) = delete;

    // After each frame: mixes `seconds` of real time of the game's shown sources.
    void Mix(double seconds);
    // Completes the files; false when either could not be written.
    bool Close();

  private:
    static void WriteHeader(std::ofstream& wav, uint32_t sampleFrames);
    static void WriteSamples(std::ofstream& wav, const std::vector<float>& samples,
                             std::vector<int16_t>& pcm);
    bool IsEngine(const AudioSource* source) const;
    void LogEngine();

    Game& game_;
    std::filesystem::path file_;
    std::ofstream wav_, engineWav_, engine_;
    std::vector<float> mixed_, engineMixed_, one_;
    std::vector<int16_t> pcm_;
    double owed_ = 0;  // sample frames due but not yet whole
    uint64_t frames_ = 0;
    bool closed_ = false;
};

}  // namespace ls::app
