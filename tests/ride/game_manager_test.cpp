// The race manager: panels by mode, the time-trial countdown, coins and the single ending.
#include <string>
#include <vector>

#include "core/keys.h"
#include "ride/game_manager.h"
#include "ride_fixture.h"
#include "world/level_data.h"
#include "world/level_manager.h"

namespace ls::test {
namespace {

// Runs the race manager against a stand-alone display, with the mode and balances written to the
// store beforehand, and checks what it shows, saves and plays. Waking happens while the manager is
// being made and starting on the first frame after it, so a test can arrange the scene between the
// two. From there the countdown tests step frame by frame, and the ending tests call the manager's
// two ending methods directly and follow the delayed panel. The store, the display and the audio
// sources are shared by the fixture and the manager, so they serve as both input and evidence.
class GameManagerTest : public RideTest {
protected:
    // Mode set, ads and audio in place, then the race manager wakes.
    GameManager* Ride(int mode, const std::function<void(GameManager&)>& setup = {}) {
        // The mode has to be stored before the manager exists, because it is not passed in any
        // other way.
        game.store().SetInt(keys::kCurrentMode, mode);
        MakeAdManager();
        audio = MakeAudioManager();
        return MakeGameManager(hud, setup);
    }
    // No ad is ever ready in these tests, so each request leaves one error line in the log and
    // counting those lines counts the requests.
    int AdRequests() const { return logs->Count(LogLevel::Error, "Interstitial ad is not ready yet."); }

    // Filled in by Ride, as is the audio pointer below; neither may be used before that call.
    Hud hud{};
    AudioManager* audio = nullptr;
};

// No frame is run here, so everything checked must already have happened during waking.
TEST_F(GameManagerTest, WakeHidesTheDisplayAndAsksForAnAd) {
    GameManager* manager = Ride(1);
    EXPECT_EQ(GameManager::instance, manager);
    EXPECT_FALSE(hud.canvas->activeSelf());
    EXPECT_EQ(AdRequests(), 1);
}

TEST_F(GameManagerTest, StartCapsTheFrameRateAndShowsTheSavedCoins) {
    game.store().SetInt(keys::kCoins, 1234);
    GameManager* manager = Ride(1);
    Frames(1);
    EXPECT_EQ(game.clock().targetFrameRate, 60);
    EXPECT_EQ(manager->totalScore, 1234);
    EXPECT_EQ(hud.total->text, "1234");
}

// One row gives the saved mode and whether the stage has a time limit, then the three panels
// expected to be visible.
struct PanelCase {
    int mode;
    bool timeLimited;
    bool timeTrial, newTimer, message;  // shown after start
};

class PanelsByMode : public GameManagerTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(PanelsByMode, StartShowsThePanelsTheModeNeeds) {
    const PanelCase c = GetParam();
    Object("Stage")->AddComponent<LevelData>([&](LevelData& d) { d.isTimeLimited = c.timeLimited; });
    Ride(c.mode);
    // The scene's own arrangement, which modes 3 and unknown ones leave alone.
    hud.timeTrial->SetActive(true);
    // The arrangement is set after waking and before the first frame, so whatever differs
    // afterwards was changed by the start step. Mode 7 must come out exactly as it went in: trial
    // panel on, new timer off, message on.
    hud.newTimer->SetActive(false);
    hud.message->SetActive(true);
    Frames(1);
    EXPECT_EQ(hud.timeTrial->activeSelf(), c.timeTrial);
    EXPECT_EQ(hud.newTimer->activeSelf(), c.newTimer);
    EXPECT_EQ(hud.message->activeSelf(), c.message);
}

// The time limit matters in mode 0, where it decides the new timer. Modes 1 and 2 have the limit
// set as well and still show no new timer.
INSTANTIATE_TEST_SUITE_P(Modes, PanelsByMode,
                         ::testing::Values(PanelCase{0, true, false, true, true},
                                           PanelCase{0, false, false, false, true},
                                           PanelCase{1, true, false, false, false},
                                           PanelCase{2, true, true, false, false},
                                           PanelCase{3, true, true, false, true},
                                           PanelCase{7, true, true, false, true}));

// With no LevelData in the scene the start step must cope with finding none and treat the stage as
// having no limit.
TEST_F(GameManagerTest, CareerStageWithoutMissionDataShowsNoTimer) {
    Ride(0);
    Frames(1);
    EXPECT_FALSE(hud.newTimer->activeSelf());
    EXPECT_TRUE(hud.message->activeSelf());
}

// Steps frame by frame through the countdown, noting each label change and each "Time".
struct CountdownTrace {
    std::vector<std::string> labels;
    std::vector<std::string> timeTicks;  // the label when "Time" started
    // The count of the tick on which the ride ended, starting from 1; -1 means it did not end
    // during the trace.
    int endedAtTick = -1;
};

class CountdownTest : public GameManagerTest {
protected:
    // Ticks are recognised by a change of checkpointTime rather than by the label, since a tick
    // can write the same text again. That is how the tick from 0 to -1 is counted although the
    // label stays at "0 s".
    CountdownTrace Trace(GameManager* manager, double seconds) {
        CountdownTrace t;
        std::string shown = hud.timeCount->text;
        int ticks = 0, last = manager->checkpointTime;
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            Frames(1);
            if (manager->checkpointTime != last) {
                ++ticks;
                last = manager->checkpointTime;
                // The tick is counted before this check, so the one that ends the ride is included
                // in the number.
                if (manager->rideEnded && t.endedAtTick < 0) t.endedAtTick = ticks;
            }
            if (hud.timeCount->text != shown) t.labels.push_back(shown = hud.timeCount->text);
            // The label is brought up to date first, so a sound is filed under the text shown in
            // the same frame.
            if (StartedLastFrame(*audio->sfxSource, "Time")) t.timeTicks.push_back(hud.timeCount->text);
        }
        return t;
    }
};

TEST_F(CountdownTest, TimeTrialCountsDownTicksFromNineAndFailsBelowZero) {
    GameManager* manager = Ride(2);
    // Going from 30 to -1 takes 31 ticks, so 35 seconds also leave time to notice a tick that
    // comes after the ending.
    const CountdownTrace t = Trace(manager, 35);
    std::vector<std::string> expected;
    // The list begins at 30 because the start step writes the full time before any tick has
    // passed.
    for (int s = 30; s >= 0; --s) expected.push_back(std::to_string(s) + " s");
    EXPECT_EQ(t.labels, expected);  // the tick below zero writes "0 s" again
    // The tick below zero plays "Time" too, but the failing it sets off stops it at once.
    EXPECT_EQ(t.timeTicks, (std::vector<std::string>{"9 s", "8 s", "7 s", "6 s", "5 s", "4 s", "3 s", "2 s",
                                                     "1 s", "0 s"}));
    EXPECT_EQ(t.endedAtTick, 31);
    EXPECT_TRUE(hud.reason0->activeSelf());
    EXPECT_FALSE(hud.reason2->activeSelf());
    EXPECT_TRUE(hud.failedPanel->activeSelf());
    EXPECT_EQ(manager->checkpointTime, -1);  // no tick after the ending
}

TEST_F(CountdownTest, TicksAreOneSecondApartFromTheSceneStart) {
    GameManager* manager = Ride(2);
    // The second is measured from the start step, so that frame is run on its own. The first tick
    // must then fall between 0.99 and 1.01 seconds later.
    Frames(1);  // start
    RunFor(0.99);
    EXPECT_EQ(manager->checkpointTime, 30);
    RunFor(0.02);
    EXPECT_EQ(manager->checkpointTime, 29);
    RunFor(1.0);
    EXPECT_EQ(manager->checkpointTime, 28);
}

TEST_F(CountdownTest, CheckpointSetsTwentyAndTheNextTickShowsNineteen) {
    GameManager* manager = Ride(2);
    while (hud.timeCount->text != "3 s") Frames(1);
    manager->checkpointTime = 20;  // as a checkpoint does
    EXPECT_EQ(hud.timeCount->text, "3 s");
    while (manager->checkpointTime == 20) Frames(1);
    // A tick takes one off before it writes the label, so the 20 set by hand is never displayed.
    EXPECT_EQ(hud.timeCount->text, "19 s");
    EXPECT_FALSE(manager->rideEnded);
}

TEST_F(CountdownTest, CareerCountsSilentlyPastZero) {
    Object("Stage")->AddComponent<LevelData>();
    GameManager* manager = Ride(0);
    // The first of the 33 seconds' frames is spent on the start step, which leaves 32 full
    // seconds: 30 - 32 = -2.
    const CountdownTrace t = Trace(manager, 33);
    EXPECT_EQ(t.labels.back(), "-2 s");
    EXPECT_TRUE(t.timeTicks.empty());
    EXPECT_FALSE(manager->rideEnded);
    EXPECT_FALSE(hud.reason0->activeSelf());
}

class EndlessMode : public CountdownTest, public ::testing::WithParamInterface<int> {};

TEST_P(EndlessMode, HasNoCountdown) {
    GameManager* manager = Ride(GetParam());
    // The marker text is placed before the first frame, so it would reveal a label written by the
    // start step as well as one written by a tick. Three seconds are long enough for a running
    // countdown to move.
    hud.timeCount->text = "scene text";
    RunFor(3);
    EXPECT_EQ(manager->checkpointTime, 30);
    EXPECT_EQ(hud.timeCount->text, "scene text");
}

INSTANTIATE_TEST_SUITE_P(Modes, EndlessMode, ::testing::Values(1, 3));

TEST_F(CountdownTest, ManualCheckpointTimeSetsRatherThanAdds) {
    GameManager* manager = Ride(2);
    manager->CheckpointTime(7);
    EXPECT_EQ(manager->checkpointTime, 7);
}

// The label, the store and the vibration are checked before another frame runs, so the award
// cannot depend on a later save. Only the sound needs a frame to be seen as started.
TEST_F(GameManagerTest, CloseAwardIsShownAndSavedAtOnce) {
    game.store().SetInt(keys::kCoins, 1000);
    GameManager* manager = Ride(1);
    Frames(1);
    manager->AddScore(105);
    EXPECT_EQ(hud.total->text, "1105");
    EXPECT_EQ(game.store().GetInt(keys::kCoins), 1105);
    EXPECT_EQ(device().vibrations, 1);
    Frames(1);
    EXPECT_TRUE(StartedLastFrame(*audio->sfxSource, "Wind"));
}

// The saved selected and unlocked stages before the call, then the values expected after it.
struct StageCase {
    int selected, unlocked;
    int selectedAfter, unlockedAfter;
};

class StageBookkeeping : public GameManagerTest, public ::testing::WithParamInterface<StageCase> {};

// The selected stage is first brought between 0 and the unlocked one, then moved on by one, up to
// 10. So 2 of 5 gives 3 and leaves 5 unlocked, 5 of 5 raises both to 6, and 7 of 2 counts as 2 and
// raises both to 3.
TEST_P(StageBookkeeping, UpdateLevelSelectsTheNextAndUnlocksOnlyFromTheTop) {
    const StageCase c = GetParam();
    game.store().SetInt(keys::kSelectedStage, c.selected);
    game.store().SetInt(keys::kUnlockedStage, c.unlocked);
    Ride(0)->UpdateLevel();
    EXPECT_EQ(game.store().GetInt(keys::kSelectedStage), c.selectedAfter);
    EXPECT_EQ(game.store().GetInt(keys::kUnlockedStage), c.unlockedAfter);
}

INSTANTIATE_TEST_SUITE_P(Stages, StageBookkeeping,
                         ::testing::Values(StageCase{2, 5, 3, 5}, StageCase{5, 5, 6, 6}, StageCase{0, 0, 1, 1},
                                           StageCase{9, 9, 10, 10},
                                           // A retry after the last stage stays at 10, never 11.
                                           StageCase{10, 10, 10, 10},
                                           // Damaged values read within bounds, the stage
                                           // ridden is the stage counted, and an unlocked
                                           // value past 10 is left as it was, never raised.
                                           StageCase{12, 12, 10, 12}, StageCase{INT32_MAX, INT32_MAX, 10, INT32_MAX},
                                           StageCase{INT32_MAX, 3, 4, 4}, StageCase{7, 2, 3, 3},
                                           StageCase{-5, 3, 1, 3}, StageCase{INT32_MIN, INT32_MIN, 1, 1}));

// A balance near the top of the store's integers stops there instead of turning negative.
TEST_F(GameManagerTest, CloseAwardSaturatesAtTheLargestBalance) {
    // Adding 105 would give 2147483705, which is 58 past the largest 32-bit integer.
    game.store().SetInt(keys::kCoins, 2147483600);
    GameManager* manager = Ride(1);
    Frames(1);
    manager->AddScore(105);
    EXPECT_EQ(game.store().GetInt(keys::kCoins), 2147483647);
    EXPECT_EQ(hud.total->text, "2147483647");
}

// The first ending wins; the second of either kind changes nothing.
struct EndingCase {
    // True stands for completing the stage and false for failing it, for the first and the second
    // ending in turn.
    bool firstCompletes, secondCompletes;
};

class SingleEnding : public GameManagerTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(SingleEnding, SecondEndingChangesNothing) {
    const EndingCase c = GetParam();
    // Selected and unlocked are equal, so a completion must raise both to 5 while a failure leaves
    // both at 4. That makes the bookkeeping of a wrongly accepted second ending visible at the
    // end.
    game.store().SetInt(keys::kSelectedStage, 4);
    game.store().SetInt(keys::kUnlockedStage, 4);
    Object("Stage")->AddComponent<LevelData>();
    LevelManager* stage = Object("Stages")->AddComponent<LevelManager>();
    game.store().SetInt(keys::kCurrentMode, 0);
    GameManager* manager = Ride(0);
    Frames(2);
    auto end = [&](bool complete) { complete ? manager->BeforeComplete() : manager->beForeFailed(); };

    end(c.firstCompletes);
    // These changes belong to the ending call itself and are checked before any frame runs; the
    // panel comes later.
    EXPECT_TRUE(stage->TimesUp);
    EXPECT_FALSE(hud.display->activeSelf());
    EXPECT_FALSE(hud.controls->activeSelf());
    EXPECT_FALSE(hud.health->activeSelf());
    const std::string music = c.firstCompletes ? "Complete" : "Failed";
    EXPECT_TRUE(IsPlaying(*audio->musicSource, music));
    RunFor(0.5);
    end(c.secondCompletes);
    RunFor(0.5);
    EXPECT_TRUE(IsPlaying(*audio->musicSource, music));
    // One second has passed since the first ending. Music started again by the second one would be
    // only about half a second in.
    EXPECT_GT(audio->musicSource->mainVoice().position, 0.9);  // not started again
    EXPECT_EQ(game.clock().timeScale, 1.0);

    RunFor(0.5);  // 1.5 s after the first ending: its panel
    SceneObject* panel = c.firstCompletes ? hud.completePanel : hud.failedPanel;
    SceneObject* other = c.firstCompletes ? hud.failedPanel : hud.completePanel;
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(other->activeSelf());
    EXPECT_EQ(game.clock().timeScale, 0.0);
    EXPECT_EQ(AdRequests(), 2);  // wake and the one panel

    // Time has to run again for a delayed step to come due in game time. A panel from the second
    // ending would be due 2 seconds after the first, well within the 3 seconds that follow, and
    // would show up as a stopped clock, the other panel or a third ad request.
    game.SetTimeScale(1);  // as the pause menu's buttons do
    RunFor(3);
    EXPECT_EQ(game.clock().timeScale, 1.0);
    EXPECT_FALSE(other->activeSelf());
    EXPECT_EQ(AdRequests(), 2);
    EXPECT_EQ(game.store().GetInt(keys::kUnlockedStage), c.firstCompletes ? 5 : 4);
    EXPECT_EQ(game.store().GetInt(keys::kSelectedStage), c.firstCompletes ? 5 : 4);
}

INSTANTIATE_TEST_SUITE_P(Orders, SingleEnding,
                         ::testing::Values(EndingCase{true, true}, EndingCase{true, false},
                                           EndingCase{false, true}, EndingCase{false, false}));

// The panel gets the whole balance, 40 + 105 = 145, not just the 105 earned in the ride. The text
// is written by the ending call, ahead of the panel's appearance.
TEST_F(GameManagerTest, EndingScoresTheRideOnItsPanel) {
    game.store().SetInt(keys::kCoins, 40);
    GameManager* manager = Ride(1);
    Frames(1);
    manager->AddScore(105);
    manager->beForeFailed();
    EXPECT_EQ(hud.failedScore->text, "145");
    EXPECT_EQ(hud.completeScore->text, "");
}

TEST_F(GameManagerTest, EndingStopsEveryEffect) {
    GameManager* manager = Ride(1);
    Frames(1);
    audio->PlaySFX("Bike");
    // Two effects share the one source, so stopping the latest alone would leave it playing.
    audio->PlaySFX("Time");
    manager->beForeFailed();
    EXPECT_FALSE(audio->sfxSource->isPlaying());
}

TEST_F(GameManagerTest, OutsideTheCareerTheTimeUpStepIsSkipped) {
    GameManager* manager = Ride(1);
    Frames(1);
    // Guards the premise of the test: with a stage manager present, the ending below would prove
    // nothing about its absence.
    ASSERT_EQ(LevelManager::instance, nullptr);
    manager->beForeFailed();  // must not reach for a stage manager that is not there
    EXPECT_TRUE(manager->rideEnded);
}

}  // namespace
}  // namespace ls::test
