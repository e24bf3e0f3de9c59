// What the synthesised clips sound like where a player would notice: the end jingles sound
// once and then stay silent for a long while, although the music source loops them; and the
// built-in clips are made once for every game.
#include <gtest/gtest.h>

#include <cmath>

#include "core/audio.h"
#include "core/game.h"
#include "ride/sound_synth.h"

namespace ls {
namespace {

TEST(SoundSynth, EndJinglesEndAndStaySilent) {
    for (const char* name : {"Failed", "Complete"}) {
        SCOPED_TRACE(name);
        const AudioClip clip = SynthesiseClip(name);
        EXPECT_GE(clip.length(), 30);
        size_t lastSound = 0;
        for (size_t i = 0; i < clip.samples.size(); ++i)
            if (std::abs(clip.samples[i]) > 1e-4f) lastSound = i;
        EXPECT_GT(lastSound, 0u);
        EXPECT_LE(double(lastSound) / clip.sampleRate, 5.0) << "the jingle itself is a few seconds";
    }
}

// Every game lists the same built-in samples rather than a copy of its own; a clip a game adds
// itself stays its own.
TEST(SoundSynth, GamesShareTheBuiltInClips) {
    Game first, second;
    RegisterGameSounds(first.audio());
    RegisterGameSounds(second.audio());
    for (const char* name : {"PlayBG", "Bike", "Crash"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(first.audio().Find(name), nullptr);
        EXPECT_EQ(first.audio().Find(name), second.audio().Find(name));
    }
    AudioClip own;
    own.name = "Own";
    own.samples.assign(10, 0.5f);
    const AudioClip* added = first.audio().Add(own);
    EXPECT_EQ(first.audio().Find("Own"), added);
    EXPECT_EQ(second.audio().Find("Own"), nullptr);
}

}  // namespace
}  // namespace ls
