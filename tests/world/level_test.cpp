// Career stages: which stage plays, the stage timer, the goal counter, pass-before-distance
// goals, and the modes that have no missions.
#include <gtest/gtest.h>

#include "ride/bike_controller.h"
#include "world/collision_controller.h"
#include "world/level_data.h"
#include "world/level_manager.h"
#include "world_fixture.h"

namespace ls::test {
namespace {

// The defaults describe a stage with neither limit set, so a test names just the fields its
// mission depends on, and {} stands for a plain stage.
struct StageSetup {
    LevelType type = LevelType::DistanceINTime;
    float time = 0;
    bool timeLimited = false;
    int distance = 0;
    bool distanceLimited = false;
    int fastPasses = 0;
    int checkPoints = 0;
};

class LevelTest : public WorldTest {
protected:
    // Hidden stage objects, one for each entry, then the stage manager (which wakes at once).
    LevelManager* MakeStages(const std::vector<StageSetup>& setups) {
        for (size_t i = 0; i < setups.size(); ++i) {
            // Hidden at first, so a stage that is active afterwards was switched on by the
            // manager.
            SceneObject* stage = Hidden("Stage" + std::to_string(i));
            const StageSetup& s = setups[i];
            stage->AddComponent<LevelData>([&](LevelData& d) {
                d.Message = "Stage " + std::to_string(i);
                d.SelectedType = s.type;
                d.Time = s.time;
                d.isTimeLimited = s.timeLimited;
                d.Distance = s.distance;
                d.isDistanceLimited = s.distanceLimited;
                d.FastPasses = s.fastPasses;
                d.CheckPoints = s.checkPoints;
            });
            stages.push_back(stage);
        }
        // The starting text is a marker: it stays readable if the manager leaves without choosing
        // a stage.
        auto* message = game.CreateObject("LevelMessage")->AddComponent<Label>([](Label& l) { l.text = "scene text"; });
        auto* counter = game.CreateObject("CounterText")->AddComponent<Label>();
        auto* timer = game.CreateObject("timerText")->AddComponent<Label>();
        messageLabel = message;
        counterLabel = counter;
        timerLabel = timer;
        // The list and labels are filled in the callback because the manager picks its stage while
        // it is being added. For the same reason the mode and the stored stage keys must be set
        // before MakeStages is called.
        return game.CreateObject("LevelManager")->AddComponent<LevelManager>([&](LevelManager& m) {
            for (SceneObject* s : stages) m.levels.emplace_back(s);
            m.LevelMessage = message;
            m.CounterText = counter;
            m.timerText = timer;
        });
    }
    // The bike; only its start-countdown flag and its counters matter here.
    void MakeRider(bool countdownOver) {
        MakeBike();
        // True means the countdown is over and the stage timer may count; false holds the timer at
        // its full time.
        bike->timer = countdownOver;
    }

    // In the order of the manager's list, so an index here is also the stage number.
    std::vector<SceneObject*> stages;
    Label *messageLabel = nullptr, *counterLabel = nullptr, *timerLabel = nullptr;
};

// The stored number is held to the unlocked stage and to the list. With three stages, stored 3 and
// unlocked 10 plays 2, while stored 2 and unlocked 1 plays 1. The default of 10 lies past the
// list, so in those cases the list alone sets the upper bound.
struct StageChoice {
    int stored;
    int played;
    int unlocked = 10;
};

class StageChoiceTest : public LevelTest, public ::testing::WithParamInterface<StageChoice> {};

TEST_P(StageChoiceTest, ShowsTheStoredStageAndTakesItsMission) {
    SetMode(0);
    // Both keys go in before MakeStages, which reads them at once; no frame is run in this test.
    game.store().SetInt(keys::kSelectedStage, GetParam().stored);
    game.store().SetInt(keys::kUnlockedStage, GetParam().unlocked);
    MakeStages({{}, {}, {}});
    const auto played = static_cast<size_t>(GetParam().played);
    // Checks the other stages too, since two active stages would compete for LevelData::Instance.
    for (size_t i = 0; i < stages.size(); ++i) EXPECT_EQ(stages[i]->activeSelf(), i == played) << i;
    ASSERT_NE(LevelData::Instance, nullptr);
    EXPECT_EQ(&LevelData::Instance->object(), stages[played]);
    EXPECT_EQ(messageLabel->text, "Stage " + std::to_string(played));
}

// Stored stages past the list (the menu stores 10 after the last one) play the last stage.
INSTANTIATE_TEST_SUITE_P(Stored, StageChoiceTest,
                         ::testing::Values(StageChoice{0, 0}, StageChoice{2, 2}, StageChoice{3, 2},
                                           StageChoice{10, 2}, StageChoice{-1, 0},
                                           // A stage beyond "UnlockedStage" is never ridden:
                                           // it reads as the highest unlocked one.
                                           StageChoice{2, 1, 1}, StageChoice{5, 0, 0},
                                           StageChoice{INT32_MAX, 1, 1}, StageChoice{2, 0, INT32_MIN}));

class NoMissionTest : public LevelTest, public ::testing::WithParamInterface<int> {};

TEST_P(NoMissionTest, StageManagerLeavesAndNoGoalIsTested) {
    SetMode(GetParam());
    MakeGameManager();
    MakeRider(true);
    // This stage would be completed by one pass and failed by time within the six seconds below,
    // so a ride that goes on shows that neither goal is tested.
    MakeStages({{.type = LevelType::PassINTime, .time = 5, .timeLimited = true, .fastPasses = 1}});
    EXPECT_EQ(LevelManager::instance, nullptr);
    EXPECT_FALSE(stages[0]->activeSelf());
    EXPECT_EQ(LevelData::Instance, nullptr);
    EXPECT_EQ(messageLabel->text, "scene text");
    // One such call counts as one fast pass, which is all this stage asks for.
    collisions->SpawnScorePopup(105);
    Run(6);
    EXPECT_FALSE(manager->rideEnded);
}

// Mode 0 is absent because it is the mode that plays missions.
INSTANTIATE_TEST_SUITE_P(Modes, NoMissionTest, ::testing::Values(1, 2, 3));

TEST_F(LevelTest, TimerWaitsForTheBikesCountdown) {
    SetMode(0);
    MakeGameManager();
    MakeRider(false);
    LevelManager* levels = MakeStages({{.time = 60, .timeLimited = true}});
    // Two seconds pass with the countdown still running, and none of them may be taken from the
    // stage.
    Run(2);
    EXPECT_EQ(levels->currentTimeSeconds, 60);
    bike->timer = true;
    Run(0.5);
    // The tolerance is a little more than one frame, about 0.017 s, because the count moves in
    // whole frames.
    EXPECT_NEAR(levels->currentTimeSeconds, 59.5, 0.02);
    // The label drops the fraction: about 59.5 seconds left shows 59, not 60.
    EXPECT_EQ(timerLabel->text, "59");
}

TEST_F(LevelTest, TimedStageWarnsOnceBelowTenSecondsAndFailsWithOneSecondLeft) {
    SetMode(0);
    MakeAudio();
    MakeGameManager();
    MakeRider(true);
    // Whole frames step the count from 10.005 to 9.988 and from 1.005 to 0.988.
    LevelManager* levels = MakeStages({{.time = 12.005f, .timeLimited = true}});

    // Stops on the last frame above ten seconds, at about 10.005, so the single frame that follows
    // is the one that crosses the limit.
    ASSERT_TRUE(RunUntil([&] { return levels->currentTimeSeconds < 10.01f; }, 3));
    EXPECT_FALSE(levels->TimesUp);
    EXPECT_FALSE(SfxPlaying("Time"));
    Frames(1);
    EXPECT_TRUE(levels->TimesUp);
    EXPECT_TRUE(SfxPlaying("Time"));
    // Silences the first warning, so anything heard in the loop below would have to be a second
    // one.
    audio->sfxSource->Stop();

    int framesSounding = 0;  // the warning comes once
    ASSERT_TRUE(RunUntil(
        [&] {
            framesSounding += SfxPlaying("Time");
            // The same approach as before: the loop ends at about 1.005, one frame before the
            // limit of one second.
            return levels->currentTimeSeconds < 1.01f;
        },
        10));
    EXPECT_EQ(framesSounding, 0);
    EXPECT_FALSE(manager->rideEnded);
    // The count falls to about 0.988 and the ride ends, although almost a second is left.
    Frames(1);
    EXPECT_TRUE(manager->rideEnded);
    // Reason 0 is running out of time; reason 1, tested further down, is reaching the distance too
    // early.
    EXPECT_TRUE(reasons[0]->activeSelf());
    EXPECT_FALSE(levels->isTimerActive);
    EXPECT_FALSE(levels->enabled());
    EXPECT_EQ(timerLabel->text, "0");
    const float left = levels->currentTimeSeconds;
    // The panel is looked for after this wait, which also gives a count that was still running
    // time to move.
    Run(2);
    EXPECT_TRUE(failedPanel->activeSelf());
    EXPECT_EQ(levels->currentTimeSeconds, left);  // switched off: the count stands still
}

TEST_F(LevelTest, ShortStageWarnsInItsFirstFrame) {
    SetMode(0);
    MakeAudio();
    // The countdown is not over, so the timer stands at 8. The warning comes all the same, because
    // it depends on the seconds left and not on the timer counting.
    MakeRider(false);
    LevelManager* levels = MakeStages({{.time = 8, .timeLimited = true}});
    Frames(1);
    EXPECT_TRUE(levels->TimesUp);
    EXPECT_TRUE(SfxPlaying("Time"));
}

TEST_F(LevelTest, StageWithoutLimitsNeverFailsByTime) {
    SetMode(0);
    MakeGameManager();
    MakeRider(true);
    // A time is given but its flag is not, so the 5 must be ignored. It is already below ten,
    // which shows that the warning obeys the flag as well.
    LevelManager* levels = MakeStages({{.time = 5}});
    Run(8);
    EXPECT_FALSE(manager->rideEnded);
    EXPECT_FALSE(levels->TimesUp);
}

// The two counts differ, so the text shown tells which of them the manager read.
struct CounterCase {
    LevelType type;
    const char* shown;  // with 2 checkpoints and 5 passes counted
};

class CounterTest : public LevelTest, public ::testing::WithParamInterface<CounterCase> {};

TEST_P(CounterTest, ShowsTheCountOfTheGoal) {
    SetMode(0);
    LevelManager* levels = MakeStages({{.type = GetParam().type}});
    // Written after the manager has woken; if it is still there after a frame, the manager writes
    // no count for this type.
    counterLabel->text = "-";
    levels->Check = 2;
    levels->pass = 5;
    Frames(1);
    EXPECT_EQ(counterLabel->text, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Types, CounterTest,
                         ::testing::Values(CounterCase{LevelType::DistanceINTime, "-"},
                                           CounterCase{LevelType::PassINTime, "5"},
                                           CounterCase{LevelType::PointsINTime, "2"},
                                           CounterCase{LevelType::PassINDistance, "5"}));

TEST_F(LevelTest, PassesBeforeTheDistanceCompleteTheStage) {
    SetMode(0);
    MakeGameManager();
    MakeRider(true);
    MakeStages({{.type = LevelType::PassINDistance, .distance = 500, .distanceLimited = true, .fastPasses = 3}});
    // Two of the three passes needed: one short of the goal, so the ride must go on.
    for (int i = 0; i < 2; ++i) collisions->SpawnScorePopup(105);
    EXPECT_FALSE(manager->rideEnded);
    collisions->SpawnScorePopup(105);
    // The third pass ends the ride within the call, with no frame in between.
    EXPECT_TRUE(manager->rideEnded);
    bike->distanceTravelled = 500;
    // Reaching the distance now would fail the stage if the ride were still open; the first result
    // has to stand.
    bike->Distance(LevelData::Instance->Distance);
    // The result panels are checked after a wait, not at the moment the ride ends.
    Run(1.5);
    EXPECT_TRUE(completePanel->activeSelf());
    EXPECT_FALSE(failedPanel->activeSelf());
}

TEST_F(LevelTest, DistanceBeforeThePassesFailsTheStageWithReasonOne) {
    SetMode(0);
    MakeGameManager();
    MakeRider(true);
    MakeStages({{.type = LevelType::PassINDistance, .distance = 500, .distanceLimited = true, .fastPasses = 3}});
    // One pass of three, so the distance is reached with the goal unmet.
    collisions->SpawnScorePopup(105);
    bike->distanceTravelled = 500;
    bike->Distance(LevelData::Instance->Distance);
    // These two bring the count to three, but too late: a stage that has failed must not turn into
    // a completed one.
    collisions->SpawnScorePopup(105);
    collisions->SpawnScorePopup(105);
    Run(1.5);
    EXPECT_TRUE(failedPanel->activeSelf());
    EXPECT_TRUE(reasons[1]->activeSelf());
    EXPECT_FALSE(completePanel->activeSelf());
}

}  // namespace
}  // namespace ls::test
