// The build's bank of clips: what the synthesiser makes (the ride's clips and the chest's
// chimes), read back exactly, and no stored silence; a missing, cut or foreign file is no bank,
// so the game makes its clips itself.
#include "ride/sound_bank.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/audio.h"
#include "menus/daily_reward_sounds.h"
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
        EXPECT_EQ(it->second.silentTail, clip.silentTail) << name;
    }
}

TEST(SoundBank, TheBuildsBankHoldsWhatTheSynthesiserMakesNow) {
    const std::filesystem::path file = BuiltSoundBankPath();
    ASSERT_FALSE(file.empty());
    const std::optional<ClipMap> bank = ReadSoundBank(file);
    ASSERT_TRUE(bank.has_value()) << file;
    ClipMap made = SynthesisedGameClips();
    made.merge(SynthesisedChestClips());
    ExpectSameClips(*bank, made);
    // And the game's clips are those: the ride's, and the chimes a menu lists.
    EXPECT_EQ(SynthesiseClip("PlayBG").samples, bank->at("PlayBG").samples);
    AudioLibrary library;
    RegisterChestSounds(library);
    for (std::string_view chime : kChestSoundNames) {
        const std::string name(chime);
        SCOPED_TRACE(name);
        const AudioClip* listed = library.Find(name);
        ASSERT_NE(listed, nullptr);
        EXPECT_EQ(listed->samples, bank->at(name).samples);
        EXPECT_EQ(listed, &BuiltSoundBank()->at(name)) << "the bank's own clip, not a copy";
    }
}

// What the bank stores is sound: a clip's stored samples end where its sound does, and the end
// jingles' long quiet tails are lengths.
TEST(SoundBank, TheBankStoresNoSilence) {
    const ClipMap* bank = BuiltSoundBank();
    ASSERT_NE(bank, nullptr);
    size_t stored = 0;
    for (const auto& [name, clip] : *bank) {
        SCOPED_TRACE(name);
        stored += clip.samples.size();
        if (!clip.samples.empty()) {
            EXPECT_NE(clip.samples.back(), 0.0f);
        }
    }
    for (const char* jingle : {"Failed", "Complete"}) {
        SCOPED_TRACE(jingle);
        const AudioClip& clip = bank->at(jingle);
        EXPECT_GE(clip.length(), 30.0);
        EXPECT_LE(double(clip.samples.size()) / clip.sampleRate, 5.0);
    }
    EXPECT_LT(stored * sizeof(float), size_t(4) << 20);
    EXPECT_LT(std::filesystem::file_size(BuiltSoundBankPath()), size_t(4) << 20);
}

TEST(SoundBank, ReadsBackWhatItWroteAndRefusesDamagedFiles) {
    test::TempDir dir;
    ClipMap clips;
    clips["Tick"] = AudioClip{"Tick", 22050, {0.5f, -0.25f, 1.0f}};
    clips["Hum"] = AudioClip{"Hum", 11025, std::vector<float>(1000, 0.125f)};
    clips["Jingle"] = AudioClip{"Jingle", 22050, {0.25f, 0.5f}, 661500};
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
