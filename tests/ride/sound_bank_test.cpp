// The build's bank of clips: what the synthesiser makes (the ride's clips and the chest's
// chimes), read back exactly, and no stored silence; a missing, cut or foreign file is no bank,
// so the game makes its clips itself.
#include "ride/sound_bank.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/audio.h"
#include "core/game.h"
#include "core/scene_object.h"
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
        ReadUnreadSamples(listed);  // as the chime's first play does
        EXPECT_EQ(listed->samples, bank->at(name).samples);
        EXPECT_EQ(listed, &BuiltSoundBank()->at(name)) << "the bank's own clip, not a copy";
    }
}

// What the bank stores is sound: a clip's stored samples end where its sound does, and the end
// jingles' long quiet tails are lengths.
TEST(SoundBank, TheBankStoresNoSilence) {
    const std::optional<ClipMap> bank = ReadSoundBank(BuiltSoundBankPath());
    ASSERT_TRUE(bank.has_value());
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
    std::string whole;
    {
        std::ifstream in(file, std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(in), {});
    }
    const struct {
        const char* what;
        std::string bytes;
    } damaged[] = {
        {"cut inside the last clip's samples", whole.substr(0, whole.size() - 3)},
        {"cut inside the first clip's header", whole.substr(0, 20)},
        {"bytes after the last clip", whole + "xyz"},
        {"a clip count beyond the clips",
         whole.substr(0, 8) + std::string("\x09\0\0\0", 4) + whole.substr(12)},
        {"another kind of file", "RIFF....WAVEfmt something else"},
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.what);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << d.bytes;
        EXPECT_FALSE(ReadSoundBank(file).has_value());
    }
}

// The build's bank lists every clip with its length from the start, and reads a clip's samples
// only when the clip first plays: exactly what the whole file holds, read once.
TEST(SoundBank, TheBuiltBankReadsAClipWhenItFirstPlays) {
    ForgetBuiltSoundBankSamples();
    const ClipMap* built = BuiltSoundBank();
    ASSERT_NE(built, nullptr);
    const std::optional<ClipMap> whole = ReadSoundBank(BuiltSoundBankPath());
    ASSERT_TRUE(whole.has_value());
    ASSERT_EQ(built->size(), whole->size());
    for (const auto& [name, clip] : *built) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(clip.samples.empty());
        EXPECT_EQ(clip.length(), whole->at(name).length());
    }
    EXPECT_EQ(BuiltSoundBankReads(), 0u);

    Game game;
    AudioLibrary& library = game.audio();
    RegisterGameSounds(library);
    const AudioClip* crash = library.Find("Crash");
    ASSERT_EQ(crash, &built->at("Crash"));
    AudioSource& source = *game.CreateObject("Sound")->AddComponent<AudioSource>();
    source.PlayOneShot(crash);
    source.clip = library.Find("PlayBG");
    source.Play();
    source.Play();
    EXPECT_EQ(BuiltSoundBankReads(), 2u);
    EXPECT_EQ(crash->samples, whole->at("Crash").samples);
    EXPECT_EQ(built->at("PlayBG").samples, whole->at("PlayBG").samples);
    EXPECT_EQ(built->at("PlayBG").length(), whole->at("PlayBG").length());
    EXPECT_TRUE(built->at("HomeBG").samples.empty()) << "a clip nobody played stays on disk";
    ForgetBuiltSoundBankSamples();
}

}  // namespace
}  // namespace ls
