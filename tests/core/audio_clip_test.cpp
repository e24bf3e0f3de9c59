// A clip's silent tail is kept as a length, not as samples: it plays, loops and ends exactly as
// the same silence stored would, at any pitch and device rate. And a source's mix gain moves
// over a block of samples, not at its edge.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/audio.h"
#include "core/game.h"
#include "core/scene_object.h"

namespace ls {
namespace {

// Sound that starts and ends off zero (so a loop's seam blends into the first sample), then
// stored silence.
AudioClip StoredSilence() {
    AudioClip clip{"Jingle", 22050, {}};
    for (int i = 0; i < 1000; ++i) clip.samples.push_back(0.5f * std::sin(0.1f * float(i) + 0.5f));
    clip.samples.resize(4000, 0.0f);
    return clip;
}

TEST(AudioClip, TrimmingKeepsTheSoundAndTheLength) {
    AudioClip clip = StoredSilence();
    const double length = clip.length();
    TrimSilentTail(clip);
    EXPECT_EQ(clip.samples.size(), 1000u);
    EXPECT_EQ(clip.silentTail, 3000u);
    EXPECT_EQ(clip.length(), length);
    TrimSilentTail(clip);  // nothing more to take
    EXPECT_EQ(clip.samples.size(), 1000u);
    EXPECT_EQ(clip.silentTail, 3000u);

    AudioClip silent{"Quiet", 22050, std::vector<float>(50, 0.0f)};
    TrimSilentTail(silent);
    EXPECT_TRUE(silent.samples.empty());
    EXPECT_EQ(silent.silentTail, 50u);
    EXPECT_EQ(silent.length(), 50.0 / 22050);
}

TEST(AudioClip, ASilentTailSoundsAsTheSilenceStored) {
    const AudioClip stored = StoredSilence();
    AudioClip trimmed = stored;
    TrimSilentTail(trimmed);
    struct Case {
        bool loop;
        float pitch;
        int rate;
    };
    const Case cases[] = {{true, 1.0f, 22050},  {true, 0.73f, 44100}, {true, 1.9f, 48000},
                          {false, 1.0f, 22050}, {false, 1.3f, 48000}, {true, 3.7f, 11025}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << " pitch " << c.pitch << " rate " << c.rate);
        Voice a{&stored, 0, 0.8f, c.loop, true, 1};
        Voice b{&trimmed, 0, 0.8f, c.loop, true, 2};
        constexpr int kChunk = 256;
        // Past the clip's end three times over, so a loop wraps and a one-shot ends.
        const int chunks = int(3 * stored.length() * c.pitch * c.rate / kChunk) + 2;
        for (int k = 0; k < chunks; ++k) {
            std::vector<float> outA(kChunk, 0.25f), outB(kChunk, 0.25f);
            AudioSource::MixVoice(a, outA.data(), kChunk, c.rate, 0.9f, c.pitch);
            AudioSource::MixVoice(b, outB.data(), kChunk, c.rate, 0.9f, c.pitch);
            ASSERT_EQ(outA, outB) << "chunk " << k;
            AudioSource::AdvanceVoice(a, double(kChunk) / c.rate * c.pitch);
            AudioSource::AdvanceVoice(b, double(kChunk) / c.rate * c.pitch);
            ASSERT_EQ(a.active, b.active) << "chunk " << k;
            ASSERT_EQ(a.position, b.position) << "chunk " << k;
        }
        EXPECT_EQ(b.active, c.loop);
    }
}

// A layer fading out (its mix gain set once a frame) renders a ramp: the sample after one
// block's edge follows on from the one before, where a step would click. The volume the
// settings write is not its to change.
TEST(AudioSourceMix, AMixGainChangeIsSpreadOverTheNextBlock) {
    Game game;
    AudioClip level{"Level", 48000, std::vector<float>(4800, 0.5f)};
    AudioSource* source = game.CreateObject("Layer")->AddComponent<AudioSource>([&](AudioSource& s) {
        s.clip = &level;
        s.loop = true;
    });
    source->SetVolume(0.8f);
    source->Play();
    constexpr int kBlock = 800;  // a frame at 48 kHz
    std::vector<float> out;
    for (float share : {1.0f, 0.25f, 0.25f, 0.0f}) {
        source->SetMixGain(share);
        std::vector<float> block(kBlock, 0.0f);
        source->MixInto(block.data(), kBlock, 48000, 1);
        out.insert(out.end(), block.begin(), block.end());
    }
    float largestStep = 0;
    for (size_t i = 1; i < out.size(); ++i) largestStep = std::max(largestStep, std::abs(out[i] - out[i - 1]));
    EXPECT_LT(largestStep, 0.4f / kBlock);  // no step: at most the full level spread over a block
    EXPECT_FLOAT_EQ(out[kBlock - 1], 0.4f);            // volume 0.8 of the clip's 0.5
    EXPECT_FLOAT_EQ(out[2 * kBlock - 1], 0.1f);
    EXPECT_FLOAT_EQ(out[3 * kBlock - 1], 0.1f);
    EXPECT_NEAR(out.back(), 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(source->volume(), 0.8f);
    EXPECT_FLOAT_EQ(source->outputVolume(), 0.0f);
}

}  // namespace
}  // namespace ls
