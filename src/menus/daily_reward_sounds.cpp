/*
 * Builds the chest chimes as samples and hands them to the audio library. Chime mixes decaying
 * notes into one buffer, and ChestChime derives its settings from the position in the name list.
 * Registration synthesises a chime only when neither the library nor the built bank has its name.
 */
#include "menus/daily_reward_sounds.h"

#include <cmath>
#include <string>

#include "core/audio.h"

namespace ls {

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// Bell-like notes, one every `step` seconds, each a few partials with a quick decay.
AudioClip Chime(std::string name, int notes, int firstNote, double step) {
    static constexpr int kMajor[] = {0, 4, 7, 12, 16, 19, 24};
    // The last note starts at step * (notes - 1), which leaves it step + 0.6 seconds to ring.
    const double length = step * notes + 0.6;
    AudioClip clip{std::move(name), kRate, std::vector<float>(static_cast<size_t>(length * kRate), 0.0f)};
    for (int n = 0; n < notes; ++n) {
        // Equal-tempered pitch with note 69 at 440 Hz; note 72 is three semitones higher, about
        // 523 Hz.
        const double hz = 440.0 * std::pow(2.0, (firstNote + kMajor[n % 7] - 69) / 12.0);
        const size_t start = static_cast<size_t>(n * step * kRate);
        // Each note runs to the end of the buffer and is added to the earlier ones, so they ring
        // over one another.
        for (size_t i = start; i < clip.samples.size(); ++i) {
            const double t = static_cast<double>(i - start) / kRate;
            // The onset ramps up over 2.5 ms; after one second the decay leaves about a
            // thousandth.
            const double env = std::exp(-t * 7.0) * std::min(1.0, t * 400.0);
            const double tone = std::sin(2 * kPi * hz * t) + 0.35 * std::sin(2 * kPi * hz * 2.01 * t) +
                                0.15 * std::sin(2 * kPi * hz * 3.02 * t);
            clip.samples[i] += static_cast<float>(0.22 * env * tone);
        }
    }
    for (float& s : clip.samples) s = std::max(-1.0f, std::min(1.0f, s));
    return clip;
}

AudioClip ChestChime(size_t index) {
    const int size = static_cast<int>(index);
    // Index 0 plays 2 notes from 72, 0.09 s apart; index 3 plays 5 from 78, 0.06 s apart.
    AudioClip clip = Chime(std::string(kChestSoundNames[index]), 2 + size, 72 + 2 * size, 0.09 - 0.01 * size);
    TrimSilentTail(clip);
    return clip;
}

}  // namespace

ClipMap SynthesisedChestClips() {
    ClipMap clips;
    for (size_t i = 0; i < kChestSoundNames.size(); ++i) clips.emplace(std::string(kChestSoundNames[i]), ChestChime(i));
    return clips;
}

void RegisterChestSounds(AudioLibrary& library) {
    const ClipMap* built = BuiltSoundBank();
    for (size_t i = 0; i < kChestSoundNames.size(); ++i) {
        const std::string name(kChestSoundNames[i]);
        if (library.Find(name)) continue;
        // The build's clips live as long as the process: listed, not copied.
        const auto it = built ? built->find(name) : ClipMap::const_iterator{};
        // Without a bank `it` belongs to no map, so `built` must be tested before the comparison.
        if (built && it != built->end()) {
            library.AddLasting(it->second);
        } else {
            library.Add(ChestChime(i));
        }
    }
}

}  // namespace ls
