// The end panels of a real ride scene say what the saved game says at the moment they show:
// the bike coasts on for 1.4 s after the ending, and a close pass it scores then is counted in
// the ride's coins and in the balance alike.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/keys.h"
#include "core/physics/collider.h"
#include "core/ui.h"
#include "ride/bike_controller.h"
#include "ride/game_manager.h"
#include "scenes/game_scenes.h"
#include "world/ride_summary.h"
#include "world/score_trigger.h"
#include "support/frame_rate.h"

namespace ls::scenes {
namespace {

using test::kFrame;
constexpr int kCoinsBefore = 1000;

void RunFor(Game& game, double seconds) {
    for (long i = 0, n = std::lround(seconds / kFrame); i < n; ++i) game.Frame(kFrame);
}

// The bike at full speed enters the close-pass volume of a car it has not passed yet, as the
// physics would report it; `paid` gets the volume's award.
void PassACar(Game& game, int& paid) {
    BikeController* bike = BikeController::instance;
    ASSERT_NE(bike, nullptr);
    Collider* body = bike->object().GetComponentInChildren<Collider>();
    ASSERT_NE(body, nullptr);
    std::vector<ScoreTrigger*> triggers;
    game.FindObjectsOfType(triggers);
    for (ScoreTrigger* trigger : triggers) {
        if (trigger->entered || !trigger->object().activeInHierarchy()) continue;
        bike->currentSpeed = 60;
        trigger->OnTriggerEnter(*body);
        ASSERT_TRUE(trigger->entered) << "the pass did not count";
        paid += trigger->awardedScore;
        return;
    }
    FAIL() << "no car left to pass";
}

std::string Value(const SceneObject& box, const char* name) {
    const SceneObject* o = box.Find(name);
    const Label* label = o ? o->GetComponent<Label>() : nullptr;
    return label ? label->text : "(no " + std::string(name) + ")";
}

TEST(ResultPanel, ItsFiguresAreTheSavedGamesWhenAPassLandsAfterTheEnding) {
    for (const bool complete : {true, false}) {
        SCOPED_TRACE(complete ? "complete" : "failed");
        Game game;
        RegisterGameScenes(game);
        game.store().SetInt(keys::kCurrentMode, 0);
        game.store().SetInt(keys::kSelectedStage, 1);
        game.store().SetInt(keys::kUnlockedStage, 1);
        game.store().SetInt(keys::kCoins, kCoinsBefore);
        game.LoadSceneNow(RideScene(0));
        while (!BikeController::instance || !BikeController::instance->timer) game.Frame(kFrame);
        RunFor(game, 1);
        GameManager* manager = GameManager::instance;
        ASSERT_NE(manager, nullptr);

        int paid = 0;
        PassACar(game, paid);
        complete ? manager->BeforeComplete() : manager->beForeFailed();
        RunFor(game, 0.5);
        PassACar(game, paid);  // after the ending, before the panel
        RunFor(game, 1);
        SceneObject* panel = complete ? manager->LevelCompletePNL.get() : manager->LevelFailedPNL.get();
        ASSERT_TRUE(panel && panel->activeInHierarchy());

        const int saved = game.store().GetInt(keys::kCoins);
        EXPECT_EQ(saved, kCoinsBefore + paid);
        const SceneObject& box = *panel->Find("Box");
        EXPECT_EQ(Value(box, "Score"), std::to_string(saved)) << "the balance shown is not the one saved";
        EXPECT_EQ(Value(box, "Coins this rideValue"), "+" + std::to_string(saved - kCoinsBefore));
        EXPECT_EQ(Value(box, "Close passesValue"), "2");
    }
}

}  // namespace
}  // namespace ls::scenes

namespace ls::scenes {
namespace {

// Beside the figure a ride kind keeps a record of: "NEW BEST" when the ride beat it, else the
// record, on the panel of each way a ride of that kind ends.
TEST(ResultPanel, ShowsTheRecordBesideTheFigureAndNewBestWhenItFalls) {
    struct Case {
        const char* name;
        int mode;
        bool complete;
        std::function<void(Store&)> before;  // the records the ride meets
        const char* distance;                // the distance row's record column
        const char* passes;
        const char* time;
    };
    const Case cases[] = {
        {"endless, first ride", 1, false, [](Store&) {}, "NEW BEST", "NEW BEST", ""},
        {"endless, records standing", 1, false,
         [](Store& s) {
             s.SetFloat(keys::BestDistanceKey(0), 99999);
             s.SetInt(keys::BestPassesKey(0), 50);
         },
         "BEST 99.99 KM", "BEST 50", ""},
        {"endless, the passes fall but not the distance", 1, false,
         [](Store& s) {
             s.SetFloat(keys::BestDistanceKey(0), 99999);
             s.SetInt(keys::BestPassesKey(0), 1);
         },
         "BEST 99.99 KM", "NEW BEST", ""},
        {"time trial", 2, false, [](Store& s) { s.SetFloat(keys::BestTrialDistanceKey(0), 0.5f); }, "NEW BEST", "", ""},
        {"stage completed, first time", 0, true, [](Store&) {}, "", "", "NEW BEST"},
        {"stage completed slower than its record", 0, true,
         [](Store& s) { s.SetFloat(keys::BestStageTimeKey(1), 0.5f); }, "", "", "BEST 0:00.50"},
        {"stage failed, its record shown", 0, false, [](Store& s) { s.SetFloat(keys::BestStageTimeKey(1), 61.25f); },
         "", "", "BEST 1:01.25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game game;
        RegisterGameScenes(game);
        game.store().SetInt(keys::kCurrentMode, c.mode);
        game.store().SetInt(keys::kSelectedStage, 1);
        game.store().SetInt(keys::kUnlockedStage, 1);
        c.before(game.store());
        game.LoadSceneNow(RideScene(0));
        while (!BikeController::instance || !BikeController::instance->timer) game.Frame(kFrame);
        RunFor(game, 1);
        int paid = 0;
        PassACar(game, paid);
        PassACar(game, paid);
        GameManager* manager = GameManager::instance;
        c.complete ? manager->BeforeComplete() : manager->beForeFailed();
        RunFor(game, 1.5);
        SceneObject* panel = c.complete ? manager->LevelCompletePNL.get() : manager->LevelFailedPNL.get();
        ASSERT_TRUE(panel && panel->activeInHierarchy());
        const SceneObject& box = *panel->Find("Box");
        EXPECT_EQ(Value(box, "DistanceBest"), c.distance);
        EXPECT_EQ(Value(box, "Close passesBest"), c.passes);
        EXPECT_EQ(Value(box, "TimeBest"), c.time);
    }
}

}  // namespace
}  // namespace ls::scenes
