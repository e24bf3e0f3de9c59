// What the synthesised clips sound like where a player would notice: the end jingles sound
// once and then stay silent for a long while, although the music source loops them.
#include <gtest/gtest.h>

#include <cmath>

#include "ride/sound_synth.h"

namespace ls {
namespace {

TEST(SoundSynth, EndJinglesEndAndStaySilent) {
    for (const char* name : {"Failed", "Complete"}) {
        SCOPED_TRACE(name);
        const AudioClip clip = SynthesiseClip(name);
        const double seconds = double(clip.samples.size()) / clip.sampleRate;
        EXPECT_GE(seconds, 30);
        size_t lastSound = 0;
        for (size_t i = 0; i < clip.samples.size(); ++i)
            if (std::abs(clip.samples[i]) > 1e-4f) lastSound = i;
        EXPECT_GT(lastSound, 0u);
        EXPECT_LE(double(lastSound) / clip.sampleRate, 5.0) << "the jingle itself is a few seconds";
    }
}

}  // namespace
}  // namespace ls
