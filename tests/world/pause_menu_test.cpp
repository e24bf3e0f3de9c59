// The pause menu's buttons and the loading panel that every scene change goes through.
#include <gtest/gtest.h>

#include "ads/google_ad_manager.h"
#include "ride/input_system.h"
#include "ride/vehicle_audio.h"
#include "world/loading_screen.h"
#include "world/pause_menu.h"
#include "world_fixture.h"

namespace ls::test {
namespace {

// Scene numbers follow the order of registration in the fixture's constructor, so these constants
// and that order must change together.
constexpr int kMenuScene = 1;
constexpr int kRideScene = 2;
// No ad is ready in these tests, so each request leaves this line in the log, and counting the
// lines counts the requests.
constexpr const char* kInterstitialAsked = "Interstitial ad is not ready yet.";

// Scenes 0 and 1 are empty stand-ins; scene 2 is a ride with its pause menu.
class PauseMenuTest : public WorldTest {
protected:
    PauseMenuTest() {
        game.RegisterScene("Start", [](Game&) {});
        game.RegisterScene("Menu", [](Game&) {});
        // The builder runs again on each load of the ride and overwrites the fixture's pointers,
        // so after a reload they refer to the new objects.
        game.RegisterScene("Ride", [this](Game&) { BuildRide(); });
    }

    void BuildRide() {
        // Needed to see a reload: going from the ride to the ride leaves the active scene index
        // unchanged.
        ++rideBuilds;
        MakeAudio();
        game.CreateObject("Ads")->AddComponent<GoogleAdManager>();
        SceneObject* bike = game.CreateObject("Bike");
        engine = bike->AddComponent<AudioSource>([&](AudioSource& s) {
            s.clip = game.audio().Find(std::string(kEngineClipName));
            // Looping keeps the engine sounding until something stops it, so silence in a test is
            // not just the clip running out.
            s.loop = true;
        });
        bike->AddComponent<VehicleAudio>();

        panel = Hidden("PausePanel");
        arrow = game.CreateObject("ArrowBtn");
        tilt = game.CreateObject("TiltBtn");
        // The marker is the button's first child, which ArrowMarked and TiltMarked read by index.
        // Both markers start shown, so a mode that touches neither leaves both visible.
        game.CreateObject("marker", arrow);
        game.CreateObject("marker", tilt);
        // Shown in the scene data: the pause menu hides it when it is enabled.
        loading = game.CreateObject("LoadingPanel");
        bar = loading->AddComponent<Image>();
        loadingScreen = loading->AddComponent<LoadingScreen>([&](LoadingScreen& l) {
            l.fillImg = bar;
            // The panel leads back to the ride unless a button changes the number; Exit sets it to
            // the menu.
            l.sceneNum = kRideScene;
        });
        SceneObject* menu = game.CreateObject("PauseMenu");
        input = menu->AddComponent<InputSystem>();
        pause = menu->AddComponent<PauseMenu>([&](PauseMenu& p) {
            p.pauseMenu = panel;
            p.ArrowBtn = arrow;
            p.TiltBtn = tilt;
            p.LoadingScene = loading;
        });
    }

    void StartRide() {
        game.LoadSceneNow(kRideScene);
        // Lets the menu be enabled and started before a test acts. A stored steering mode has to
        // be written before StartRide to be seen on start.
        Frames(2);
    }
    // The ride's sounds as they are while riding.
    void RideSounds() {
        // Covers music, effects and the engine's own source, which Pause has to silence
        // separately.
        audio->PlayMusic("PlayBG");
        audio->PlaySFX("Bike");
        audio->PlaySFX("Time");
        engine->Play();
    }
    bool ArrowMarked() const { return arrow->GetChild(0)->activeSelf(); }
    bool TiltMarked() const { return tilt->GetChild(0)->activeSelf(); }

    int rideBuilds = 0;
    AudioSource* engine = nullptr;
    SceneObject *panel = nullptr, *arrow = nullptr, *tilt = nullptr, *loading = nullptr;
    Image* bar = nullptr;
    LoadingScreen* loadingScreen = nullptr;
    InputSystem* input = nullptr;
    PauseMenu* pause = nullptr;
};

// The parameter is the menu's isFinished flag.
class PauseTest : public PauseMenuTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PauseTest, SilencesTheRideAndStopsTimeUnlessFinished) {
    const bool finished = GetParam();
    StartRide();
    pause->isFinished = finished;
    RideSounds();
    // No frame follows, so the sounds, the panel and the time scale must all change within the
    // call.
    pause->Pause();
    EXPECT_FALSE(audio->sfxSource->isPlaying());
    EXPECT_FALSE(audio->musicSource->isPlaying());
    EXPECT_FALSE(engine->isPlaying());
    // After a finished ride the sounds still stop, but the pause panel stays hidden and time keeps
    // running.
    EXPECT_EQ(panel->activeSelf(), !finished);
    EXPECT_EQ(game.clock().timeScale, finished ? 1.0 : 0.0);
}

INSTANTIATE_TEST_SUITE_P(Finished, PauseTest, ::testing::Bool());

TEST_F(PauseMenuTest, ResumeRestartsTheRideAndAsksForAnAdEachTime) {
    StartRide();
    // The second round shows that the request is not made just once per ride: the log count goes
    // from 1 to 2.
    for (int round = 1; round <= 2; ++round) {
        pause->Pause();
        pause->Resume();
        // The test starts no sound itself and Pause stops them, so what is heard here was started
        // by Resume.
        EXPECT_TRUE(SfxPlaying("Bike"));
        EXPECT_TRUE(MusicPlaying("PlayBG"));
        EXPECT_TRUE(engine->isPlaying());
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_EQ(game.clock().timeScale, 1.0);
        EXPECT_EQ(logLines->Count(kInterstitialAsked), round);
    }
}

TEST_F(PauseMenuTest, EnablingHidesTheLoadingPanelSoNothingLoads) {
    StartRide();
    EXPECT_FALSE(loading->activeSelf());
    // Longer than the four-second fill, so a panel left visible would have loaded the ride a
    // second time.
    Run(6);
    EXPECT_EQ(rideBuilds, 1);
}

TEST_F(PauseMenuTest, RetryFromAPausedRideReloadsTheRideAfterTheFill) {
    StartRide();
    pause->Pause();
    pause->Retry();
    // Pause set the scale to 0, and the loading bar does not move at that scale. Without this
    // reset the reload would never come.
    EXPECT_EQ(game.clock().timeScale, 1.0);
    EXPECT_TRUE(loading->activeSelf());
    // Just short of the four-second fill; the next 0.2 s carry it past the end.
    Run(3.9);
    EXPECT_EQ(rideBuilds, 1);
    Run(0.2);
    EXPECT_EQ(rideBuilds, 2);
    EXPECT_EQ(game.activeSceneIndex(), kRideScene);
}

TEST_F(PauseMenuTest, ExitSilencesTheRideAndLoadsTheMenu) {
    StartRide();
    // Started before the pause, so the checks below show that Exit does not bring them back as
    // Resume does.
    RideSounds();
    pause->Pause();
    pause->Exit();
    EXPECT_EQ(game.clock().timeScale, 1.0);
    EXPECT_FALSE(audio->sfxSource->isPlaying());
    EXPECT_FALSE(audio->musicSource->isPlaying());
    // Read before the wait, while the ride and its loading screen are still the current scene.
    EXPECT_EQ(loadingScreen->sceneNum, kMenuScene);
    Run(4.1);
    EXPECT_EQ(game.activeSceneIndex(), kMenuScene);
}

struct NextCase {
    int unlocked;
    int loads;  // scene loaded after the fill; -1: none
};

class NextTest : public PauseMenuTest, public ::testing::WithParamInterface<NextCase> {};

TEST_P(NextTest, GoesOnByTheUnlockedStage) {
    StartRide();
    // Written after the ride has started, so Next has to read the value when it is pressed.
    game.store().SetInt(keys::kUnlockedStage, GetParam().unlocked);
    game.SetTimeScale(0);  // a finished ride
    pause->Next();
    EXPECT_EQ(game.clock().timeScale, 1.0);
    EXPECT_EQ(loading->activeSelf(), GetParam().loads >= 0);
    // Slightly more than the four-second fill, so a load that was started has happened by now.
    Run(4.1);
    // A return to the ride shows in the build count, a move to the menu in the scene index.
    if (GetParam().loads == kRideScene) EXPECT_EQ(rideBuilds, 2);
    else if (GetParam().loads == kMenuScene) EXPECT_EQ(game.activeSceneIndex(), kMenuScene);
    else EXPECT_EQ(rideBuilds, 1);
}

// The change comes between 9, which rides on, and 10, which goes to the menu. A negative value
// behaves like 0.
INSTANTIATE_TEST_SUITE_P(Unlocked, NextTest,
                         ::testing::Values(NextCase{0, kRideScene}, NextCase{9, kRideScene},
                                           NextCase{10, kMenuScene},
                                           // A damaged value past 10 reads as 10: every stage done.
                                           NextCase{11, kMenuScene}, NextCase{INT32_MAX, kMenuScene},
                                           NextCase{-4, kRideScene}));

// Mode 0 marks the arrow and 1 the tilt. The unknown 2 changes neither marker on start, yet steers
// by the accelerometer.
struct SteerCase {
    int stored;
    bool arrow, tilt;  // markers shown, both starting shown
    InputSystem::SteerMode mode;
};

class SteerTest : public PauseMenuTest, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(SteerTest, MarksTheStoredModeOnStart) {
    game.store().SetInt(keys::kSteerMode, GetParam().stored);
    StartRide();
    EXPECT_EQ(ArrowMarked(), GetParam().arrow);
    EXPECT_EQ(TiltMarked(), GetParam().tilt);
    EXPECT_EQ(input->steerMode, GetParam().mode);
}

TEST_P(SteerTest, SwitchingStoresTheModeAndUpdatesTheInput) {
    // Nothing is stored beforehand, so the ride begins in mode 0 with button steering.
    StartRide();
    pause->SteerMode(GetParam().stored);
    // The number is stored as given, even the unknown 2.
    EXPECT_EQ(game.store().GetInt(keys::kSteerMode), GetParam().stored);
    // Stored 0 marked the arrow on start; an unknown mode leaves that as it was.
    EXPECT_EQ(ArrowMarked(), GetParam().stored != 1);
    EXPECT_EQ(TiltMarked(), GetParam().stored == 1);
    // Here 2 ends with button steering, unlike a start with 2 already stored, which gives the
    // accelerometer.
    EXPECT_EQ(input->steerMode, GetParam().stored == 1 ? InputSystem::SteerMode::Accelerometer
                                                       : InputSystem::SteerMode::Buttons);
}

INSTANTIATE_TEST_SUITE_P(Modes, SteerTest,
                         ::testing::Values(SteerCase{0, true, false, InputSystem::SteerMode::Buttons},
                                           SteerCase{1, false, true, InputSystem::SteerMode::Accelerometer},
                                           SteerCase{2, true, true, InputSystem::SteerMode::Accelerometer}));

// The loading panel on its own.
class LoadingScreenTest : public WorldTest {
protected:
    LoadingScreenTest() {
        // Four scenes make both 1 and 3 valid targets that differ from the starting scene 0.
        for (int i = 0; i < 4; ++i) game.RegisterScene("Scene" + std::to_string(i), [](Game&) {});
        game.LoadSceneNow(0);
        panel = Hidden("LoadingPanel");
        // A partly filled bar, so the reset to 0 on showing can be seen.
        bar = panel->AddComponent<Image>([](Image& i) { i.fillAmount = 0.6f; });
        screen = panel->AddComponent<LoadingScreen>([&](LoadingScreen& l) {
            l.fillImg = bar;
            l.sceneNum = 3;
        });
    }
    SceneObject* panel = nullptr;
    Image* bar = nullptr;
    LoadingScreen* screen = nullptr;
};

TEST_F(LoadingScreenTest, FillsOverFourSecondsThenLoadsItsScene) {
    panel->SetActive(true);
    // Emptied as soon as the panel is shown, before a frame runs; otherwise the old fill would
    // flash up.
    EXPECT_EQ(bar->fillAmount, 0);
    Run(2);
    EXPECT_GT(bar->fillAmount, 0.5f);
    EXPECT_LT(bar->fillAmount, 1);
    // 3.95 seconds in all, still too early; the next 0.1 s passes the four-second mark.
    Run(1.95);
    EXPECT_EQ(game.activeSceneIndex(), 0);
    Run(0.1);
    EXPECT_EQ(game.activeSceneIndex(), 3);
}

TEST_F(LoadingScreenTest, ReadsItsTargetOnlyWhenTheBarIsFull) {
    panel->SetActive(true);
    Run(3.9);
    // Changed 0.1 s before the end, and scene 1 is loaded instead of 3. A button may therefore set
    // the target after showing the panel.
    screen->sceneNum = 1;
    Run(0.2);
    EXPECT_EQ(game.activeSceneIndex(), 1);
}

TEST_F(LoadingScreenTest, StandsStillAtTimeScaleZero) {
    game.SetTimeScale(0);
    panel->SetActive(true);
    // The fill follows scaled time, so these ten seconds add nothing and the full four are still
    // needed afterwards.
    Run(10);
    EXPECT_EQ(bar->fillAmount, 0);
    EXPECT_EQ(game.activeSceneIndex(), 0);
    game.SetTimeScale(1);
    Run(4.1);
    EXPECT_EQ(game.activeSceneIndex(), 3);
}

TEST_F(LoadingScreenTest, HiddenBeforeFullLoadsNothingAndShowingAgainStartsOver) {
    panel->SetActive(true);
    Run(3);
    panel->SetActive(false);
    // Five seconds have now passed since the first showing, so a fill that ran on while hidden
    // would have loaded by now.
    Run(2);
    EXPECT_EQ(game.activeSceneIndex(), 0);
    panel->SetActive(true);
    EXPECT_EQ(bar->fillAmount, 0);
    // Had the first three seconds been kept, the load would come after one more; nothing at 3.9
    // shows a full restart.
    Run(3.9);
    EXPECT_EQ(game.activeSceneIndex(), 0);
    Run(0.2);
    EXPECT_EQ(game.activeSceneIndex(), 3);
}

}  // namespace
}  // namespace ls::test
