// The build's bank of clips: what the synthesiser makes, read back exactly; a missing, cut or
// foreign file is no bank, so the game makes its clips itself.
#include "ride/sound_bank.h"

#include <gtest/gtest.h>

#include <fstream>

#include "ride/sound_synth.h"
#include "support/temp_dir.h"

namespace ls {
namespace {

void ExpectSameClips(const ClipMap& a, const ClipMap& b) {
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, clip] : a) {
        const auto it = b.find(name);
        ASSERT_NE(it, b.end()) << name;
        EXPECT_EQ(it->second.name, clip.name);
        EXPECT_EQ(it->second.sampleRate, clip.sampleRate) << name;
        EXPECT_EQ(it->second.samples, clip.samples) << name;
    }
}

TEST(SoundBank, TheBuildsBankHoldsWhatTheSynthesiserMakesNow) {
    const std::filesystem::path file = BuiltSoundBankPath();
    ASSERT_FALSE(file.empty());
    const std::optional<ClipMap> bank = ReadSoundBank(file);
    ASSERT_TRUE(bank.has_value()) << file;
    ExpectSameClips(*bank, SynthesisedGameClips());
    // And the game's clips are those.
    EXPECT_EQ(SynthesiseClip("PlayBG").samples, bank->at("PlayBG").samples);
}

TEST(SoundBank, ReadsBackWhatItWroteAndRefusesDamagedFiles) {
    test::TempDir dir;
    ClipMap clips;
    clips["Tick"] = AudioClip{"Tick", 22050, {0.5f, -0.25f, 1.0f}};
    clips["Hum"] = AudioClip{"Hum", 11025, std::vector<float>(1000, 0.125f)};
    const std::filesystem::path file = dir.path() / "sounds" / "clips.bank";
    ASSERT_TRUE(WriteSoundBank(file, clips));
    const std::optional<ClipMap> back = ReadSoundBank(file);
    ASSERT_TRUE(back.has_value());
    ExpectSameClips(*back, clips);

    EXPECT_FALSE(ReadSoundBank(dir.path() / "missing.bank").has_value());
    const auto size = std::filesystem::file_size(file);
    std::filesystem::resize_file(file, size - 3);  // cut inside the last clip's samples
    EXPECT_FALSE(ReadSoundBank(file).has_value());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "RIFF....WAVEfmt something else";
    EXPECT_FALSE(ReadSoundBank(file).has_value());
}

}  // namespace
}  // namespace ls
