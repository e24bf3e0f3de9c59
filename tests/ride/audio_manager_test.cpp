// The audio manager: look-up by name, music and effect sources, volumes; and the game's
// synthesised clips.
#include <set>
#include <string>

#include "core/keys.h"
#include "ride/audio_manager.h"
#include "ride/sound_synth.h"
#include "ride/vehicle_audio.h"
#include "ride_fixture.h"

namespace ls::test {
namespace {

// The fixture gives each test one manager, made in SetUp before the body runs, so bodies can act
// on it at once. Expected clips come from the game's own library through Clip, which lets tests
// compare clip pointers, and failed look-ups are observed by counting logged errors through
// NotFound.
class AudioManagerTest : public RideTest {
protected:
    void SetUp() override { audio = MakeAudioManager(); }
    const AudioClip* Clip(const std::string& name) { return game.audio().Find(name); }
    int NotFound() const { return logs->Count(LogLevel::Error, "Sound not found"); }
    AudioManager* audio = nullptr;
};

TEST_F(AudioManagerTest, FirstEntryWithExactlyTheNameWins) {
    // Two entries share a name but hold different clips, so the clip on the source shows which
    // entry won. The third differs only in case: a look-up that ignored case would return HomeBG
    // for "playbg" instead of Complete.
    audio->MusicSounds = {{"PlayBG", Clip("HomeBG")}, {"PlayBG", Clip("Failed")}, {"playbg", Clip("Complete")}};
    audio->PlayMusic("PlayBG");
    EXPECT_EQ(audio->musicSource->clip, Clip("HomeBG"));
    audio->PlayMusic("playbg");
    EXPECT_EQ(audio->musicSource->clip, Clip("Complete"));
    EXPECT_EQ(NotFound(), 0);
}

TEST_F(AudioManagerTest, UnknownNameLogsAndChangesNothing) {
    audio->PlayMusic("PlayBG");
    audio->PlaySFX("Wind");
    // One name is absent altogether, one differs from PlayBG only in case, and one ends in a
    // space, so neither case folding nor trimming may rescue a look-up.
    for (const char* name : {"Nope", "playBG", "Bike "}) {
        SCOPED_TRACE(name);
        audio->PlayMusic(name);
        audio->StopMusic(name);
        audio->PlaySFX(name);
        audio->StopSFX(name);
    }
    // Three names times four calls gives 12 errors, one per call. The two valid plays before the
    // loop must add none.
    EXPECT_EQ(NotFound(), 12);
    EXPECT_TRUE(IsPlaying(*audio->musicSource, "PlayBG"));
    EXPECT_TRUE(IsPlaying(*audio->sfxSource, "Wind"));
}

TEST_F(AudioManagerTest, MusicReplacesMusicAndAnyStopStopsIt) {
    audio->PlayMusic("PlayBG");
    // Moves the playback position off zero. Without this the position check below would pass even
    // if the new music carried on from the old position.
    RunFor(0.5);
    audio->PlayMusic("Failed");
    EXPECT_TRUE(IsPlaying(*audio->musicSource, "Failed"));
    EXPECT_EQ(audio->musicSource->mainVoice().position, 0.0);
    EXPECT_FALSE(IsPlaying(*audio->musicSource, "PlayBG"));
    // PlayBG is no longer the music playing, yet stopping it silences Failed: the name only has to
    // be found, and then the source stops whatever it holds.
    audio->StopMusic("PlayBG");
    EXPECT_FALSE(audio->musicSource->isPlaying());
}

TEST_F(AudioManagerTest, EffectsOverlapAndAnyStopSilencesThemAll) {
    audio->PlaySFX("Crash");
    audio->PlaySFX("Wind");
    audio->PlaySFX("Time");
    EXPECT_TRUE(IsPlaying(*audio->sfxSource, "Crash"));
    EXPECT_TRUE(IsPlaying(*audio->sfxSource, "Wind"));
    // The effects share one source, so stopping by one name ends Crash and Wind along with Time.
    audio->StopSFX("Time");
    EXPECT_FALSE(audio->sfxSource->isPlaying());
}

TEST_F(AudioManagerTest, EveryNameOfTheGameIsFound) {
    for (std::string_view name : kMusicNames) audio->PlayMusic(std::string(name));
    for (std::string_view name : kSfxNames) audio->PlaySFX(std::string(name));
    EXPECT_EQ(NotFound(), 0);
}

// When saved is false neither key is written and stored is ignored, so expected is then the
// default volume.
struct VolumeCase {
    bool saved;
    float stored, expected;
};

// Derives from RideTest and not from AudioManagerTest, whose SetUp would make the manager before
// the test could write the stored volumes.
class SavedVolumes : public RideTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(SavedVolumes, SlidersAndEverySourceTakeTheSavedVolumesClamped) {
    const VolumeCase c = GetParam();
    if (c.saved) {
        game.store().SetFloat(keys::kMusicVolume, c.stored);
        game.store().SetFloat(keys::kSfxVolume, c.stored);
    }
    AudioManager* audio = MakeAudioManager();
    Slider* music = Object("MusicSlider")->AddComponent<Slider>();
    Slider* sfx = Object("SfxSlider")->AddComponent<Slider>();
    // The sliders are attached before the first frame runs, and the values are checked only after
    // it.
    audio->musicVolume = music;
    audio->sfxVolume = sfx;
    Frames(1);
    EXPECT_FLOAT_EQ(music->value(), c.expected);
    EXPECT_FLOAT_EQ(sfx->value(), c.expected);
    EXPECT_FLOAT_EQ(audio->hornSource->volume(), c.expected);
    EXPECT_FLOAT_EQ(audio->musicSource->volume(), c.expected);
    EXPECT_FLOAT_EQ(audio->sfxSource->volume(), c.expected);
}

// A stored 100 clamps to 1 and -2 clamps to 0, while 0.3 passes unchanged. A missing key gives 1
// but a stored 0 gives 0, so the default must depend on the key being absent and not on the value
// being zero.
INSTANTIATE_TEST_SUITE_P(Volumes, SavedVolumes,
                         ::testing::Values(VolumeCase{true, 100.0f, 1.0f}, VolumeCase{false, 0, 1.0f},
                                           VolumeCase{true, 0.3f, 0.3f}, VolumeCase{true, -2.0f, 0.0f},
                                           VolumeCase{true, 0.0f, 0.0f}));  // muted stays muted

TEST_F(AudioManagerTest, SaveAndCloseForPlayStoresAndAppliesTheEffectsVolume) {
    Slider* music = Object("MusicSlider")->AddComponent<Slider>();
    Slider* sfx = Object("SfxSlider")->AddComponent<Slider>();
    audio->musicVolume = music;
    audio->sfxVolume = sfx;
    SceneObject* bike = Object("Bike");
    AudioSource* engine = bike->AddComponent<AudioSource>();
    bike->AddComponent<VehicleAudio>();
    // The first frame loads the saved or default volumes into the sliders, so values set before it
    // would be overwritten.
    Frames(1);
    music->SetValue(0.25f);
    sfx->SetValue(0.5f);
    audio->SaveAndCloseForPlay();
    EXPECT_FLOAT_EQ(game.store().GetFloat(keys::kMusicVolume), 0.25f);
    EXPECT_FLOAT_EQ(game.store().GetFloat(keys::kSfxVolume), 0.5f);
    EXPECT_FLOAT_EQ(audio->hornSource->volume(), 0.5f);
    EXPECT_FLOAT_EQ(engine->volume(), 0.5f);

    // The slider now differs from the volume in use, which separates storing from applying: the
    // key becomes 0.75 while the horn and the engine stay at 0.5.
    sfx->SetValue(0.75f);
    audio->SaveAndCloseForHome();  // stores only
    EXPECT_FLOAT_EQ(game.store().GetFloat(keys::kSfxVolume), 0.75f);
    EXPECT_FLOAT_EQ(audio->hornSource->volume(), 0.5f);
    EXPECT_FLOAT_EQ(engine->volume(), 0.5f);
}

TEST_F(AudioManagerTest, SliderOperationsSetTheSourceVolumes) {
    Slider* music = Object("MusicSlider")->AddComponent<Slider>();
    audio->musicVolume = music;
    music->SetValue(0.4f);
    // No frame has run, so the call itself must read the slider. SFXVolume takes its value as an
    // argument instead, and 3 is clamped to 1.
    audio->MusicVolume();
    EXPECT_FLOAT_EQ(audio->musicSource->volume(), 0.4f);
    audio->SFXVolume(3.0f);
    EXPECT_FLOAT_EQ(audio->sfxSource->volume(), 1.0f);
}

TEST_F(AudioManagerTest, HornPlaysAndStops) {
    audio->hornSource->clip = Clip(std::string(kHornClipName));
    // Looping keeps the horn from ending by itself, so only StopHorn can account for the silence
    // checked last.
    audio->hornSource->loop = true;
    audio->PlayHorn();
    EXPECT_TRUE(audio->hornSource->isPlaying());
    audio->StopHorn();
    EXPECT_FALSE(audio->hornSource->isPlaying());
}

TEST_F(AudioManagerTest, TheFirstManagerKeepsThePostUntilItsObjectGoes) {
    EXPECT_EQ(AudioManager::instance, audio);
    AudioManager* second = MakeAudioManager();
    EXPECT_EQ(AudioManager::instance, audio);
    // Removing the first manager's object clears the instance at once, with no frame in between.
    // The post is not handed to the second manager, although that one still exists.
    game.Remove(&audio->object());
    EXPECT_EQ(AudioManager::instance, nullptr);
    (void)second;
}

TEST(SoundSynth, EveryNameGetsItsOwnClipOnce) {
    AudioLibrary library;
    RegisterGameSounds(library);
    const size_t size = library.size();
    const AudioClip* engine = library.Find(std::string(kEngineClipName));
    // Registering again must neither add entries nor replace clips: the pointer found earlier must
    // still be the one the library returns.
    RegisterGameSounds(library);
    EXPECT_EQ(library.size(), size);
    EXPECT_EQ(library.Find(std::string(kEngineClipName)), engine);

    // The set compares whole sample vectors by content, so two names with identical sound collapse
    // into one entry and the final size falls below the number of names.
    std::set<std::vector<float>> distinct;
    std::vector<std::string> names(kMusicNames.begin(), kMusicNames.end());
    names.insert(names.end(), kSfxNames.begin(), kSfxNames.end());
    names.emplace_back(kEngineClipName);
    names.emplace_back(kHornClipName);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const AudioClip* clip = library.Find(name);
        ASSERT_NE(clip, nullptr);
        ReadUnreadSamples(clip);  // as its first play does
        EXPECT_EQ(clip->name, name);
        EXPECT_GT(clip->length(), 0.02);
        float peak = 0;
        for (float s : clip->samples) peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.3f);  // audible
        EXPECT_LE(peak, 1.0f);  // not clipped
        distinct.insert(clip->samples);
    }
    EXPECT_EQ(distinct.size(), names.size());
}

TEST(SoundSynth, LoopsJoinWithoutAClick) {
    AudioLibrary library;
    RegisterGameSounds(library);
    for (const char* name : {"HomeBG", "PlayBG", "Engine", "Horn"}) {
        SCOPED_TRACE(name);
        ReadUnreadSamples(library.Find(name));
        const auto& s = library.Find(name)->samples;
        // The step across the seam is no bigger than the clip's own largest step.
        float largest = 0;
        // When a loop restarts, the last sample is followed by the first, so that jump is measured
        // like any other step. If the largest inner step is 0.1, a seam from 0.05 to 0 passes, and
        // one from 0.5 to 0 fails.
        for (size_t i = 1; i < s.size(); ++i) largest = std::max(largest, std::abs(s[i] - s[i - 1]));
        EXPECT_LE(std::abs(s.front() - s.back()), largest);
    }
}

}  // namespace
}  // namespace ls::test
