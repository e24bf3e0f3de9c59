// Combos and the high-speed bonus in a real ride scene: passes close together chain and pay
// at the chain's end, on top of each pass's own coins; a pass above 100 on the read-out pays
// its bonus at once; a crash wrecks a running chain; the end panels show both bonuses.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/keys.h"
#include "core/physics/collider.h"
#include "core/physics/physics_world.h"
#include "core/ui.h"
#include "ride/bike_controller.h"
#include "ride/game_manager.h"
#include "scenes/game_scenes.h"
#include "support/frame_rate.h"
#include "support/game_content.h"
#include "world/collision_controller.h"
#include "world/pass_bonuses.h"
#include "world/score_trigger.h"

namespace ls::scenes {
namespace {

using test::kFrame;
constexpr int kBalanceBefore = 1000;

class PassBonusRide : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameScenes(game, test::GameContent());
        game.store().SetInt(keys::kCurrentMode, 1);  // endless: only a crash ends it
        game.store().SetInt(keys::kCoins, kBalanceBefore);
        game.LoadSceneNow(RideScene(0));
        while (!BikeController::instance || !BikeController::instance->timer) game.Frame(kFrame);
        bonuses = GameManager::instance->object().GetComponent<PassBonuses>();
        ASSERT_NE(bonuses, nullptr);
        passPay = test::GameContent()->traffic.awardedScore;
    }
    void RunFor(double seconds) {
        for (long i = 0, n = std::lround(seconds / kFrame); i < n; ++i) game.Frame(kFrame);
    }
    // The bike at `speed` enters the close-pass volume of a car it has not passed, as the
    // physics would report it.
    void Pass(float speed) {
        BikeController* bike = BikeController::instance;
        Collider* body = bike->object().GetComponentInChildren<Collider>();
        std::vector<ScoreTrigger*> triggers;
        game.FindObjectsOfType(triggers);
        for (ScoreTrigger* trigger : triggers) {
            if (trigger->entered || !trigger->object().activeInHierarchy()) continue;
            bike->currentSpeed = speed;
            trigger->OnTriggerEnter(*body);
            ASSERT_TRUE(trigger->entered) << "the pass did not count";
            return;
        }
        FAIL() << "no car left to pass";
    }
    int Coins() { return game.store().GetInt(keys::kCoins); }
    std::string Text(const char* name) {
        SceneObject* o = game.FindByName(name);
        const Label* label = o ? o->GetComponent<Label>() : nullptr;
        return label ? label->text : "(no " + std::string(name) + ")";
    }
    bool Shown(const char* name) {
        SceneObject* o = game.FindByName(name);
        return o && o->activeInHierarchy();
    }

    Game game;
    PassBonuses* bonuses = nullptr;
    int passPay = 0;
};

TEST_F(PassBonusRide, PassesCloseTogetherChainAndPayAtTheChainsEnd) {
    const float window = bonuses->comboWindow;
    const int link = bonuses->comboLinkBonus;
    Pass(60);
    EXPECT_FALSE(Shown("ComboBox")) << "a lone pass is no combo";
    RunFor(window * 0.6);
    Pass(60);
    RunFor(0.02);
    EXPECT_TRUE(Shown("ComboBox"));
    EXPECT_EQ(Text("Combo"), "x2 COMBO");
    EXPECT_EQ(Text("ComboValue"), "+" + std::to_string(link));
    RunFor(window * 0.6);  // past the first pass's window, within the second's
    Pass(60);
    RunFor(0.02);
    EXPECT_EQ(Text("Combo"), "x3 COMBO");
    EXPECT_EQ(Text("ComboValue"), "+" + std::to_string(3 * link));
    const float timerAfterPass = game.FindByName("Left")->GetComponent<Image>()->fillAmount;
    RunFor(window * 0.5);
    EXPECT_LT(game.FindByName("Left")->GetComponent<Image>()->fillAmount, timerAfterPass) << "the timer runs down";
    EXPECT_EQ(Coins(), kBalanceBefore + 3 * passPay) << "the chain pays at its end, not before";

    RunFor(window * 0.5 + 0.05);  // the window after the last pass is over
    EXPECT_EQ(Coins(), kBalanceBefore + 3 * passPay + 3 * link);
    EXPECT_EQ(bonuses->comboCoins, 3 * link);
    EXPECT_EQ(bonuses->bestCombo, 3);
    EXPECT_EQ(bonuses->chain, 0);
    EXPECT_EQ(GameManager::instance->totalScoreText->text, std::to_string(Coins()));
    RunFor(2);
    EXPECT_FALSE(Shown("ComboBox")) << "the paid combo leaves the display";

    // A new chain after a gap longer than the window starts from one.
    Pass(60);
    RunFor(window + 0.1);
    Pass(60);
    RunFor(window + 0.1);
    EXPECT_EQ(bonuses->comboCoins, 3 * link);
    EXPECT_EQ(Coins(), kBalanceBefore + 5 * passPay + 3 * link);
}

TEST_F(PassBonusRide, ACrashWrecksTheRunningChain) {
    Pass(60);
    Pass(60);
    Pass(60);
    SceneObject* car = game.FindWithTag("Traffic Car");
    ASSERT_NE(car, nullptr);
    Contact hit;
    hit.other = car->GetComponent<Collider>();
    ASSERT_NE(hit.other, nullptr);
    hit.relativeVelocity = {0, 0, 100};
    BikeController::instance->object().GetComponent<CollisionController>()->OnContact(hit);
    RunFor(bonuses->comboWindow + 0.1);
    EXPECT_EQ(bonuses->comboCoins, 0);
    EXPECT_EQ(bonuses->bestCombo, 3);
    EXPECT_EQ(Coins(), kBalanceBefore + 3 * passPay);
}

TEST_F(PassBonusRide, TheEndOfTheRidePaysTheRunningChain) {
    Pass(60);
    Pass(60);
    GameManager::instance->beForeFailed();
    RunFor(0.1);
    EXPECT_EQ(bonuses->comboCoins, bonuses->comboLinkBonus);
    Pass(60);  // coasting after the end: the pass pays its own coins only
    RunFor(2);
    EXPECT_EQ(Coins(), kBalanceBefore + 3 * passPay + bonuses->comboLinkBonus);
    SceneObject* box = GameManager::instance->LevelFailedPNL->Find("Box");
    ASSERT_TRUE(box->activeInHierarchy());
    EXPECT_EQ(box->Find("Combo bonusValue")->GetComponent<Label>()->text,
              "x2  +" + std::to_string(bonuses->comboLinkBonus));
    EXPECT_EQ(box->Find("High-speed bonusValue")->GetComponent<Label>()->text, "+0");
    EXPECT_EQ(box->Find("Coins this rideValue")->GetComponent<Label>()->text,
              "+" + std::to_string(Coins() - kBalanceBefore));
}

// Below, at and above the high-speed bonus's threshold (100 on the read-out).
struct SpeedCase {
    float speed;
    bool pays;
};

class HighSpeedBonus : public PassBonusRide, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(HighSpeedBonus, PaysOnlyAboveTheThreshold) {
    ASSERT_EQ(bonuses->highSpeed, 100);
    const int bonus = bonuses->highSpeedBonus;
    ASSERT_GT(bonus, 0);
    Pass(GetParam().speed);
    EXPECT_EQ(Coins(), kBalanceBefore + passPay + (GetParam().pays ? bonus : 0)) << "paid with the pass, at once";
    EXPECT_EQ(bonuses->fastPasses, GetParam().pays ? 1 : 0);
    RunFor(bonuses->comboWindow + 0.1);
    GameManager::instance->beForeFailed();
    RunFor(1.5);
    SceneObject* box = GameManager::instance->LevelFailedPNL->Find("Box");
    EXPECT_EQ(box->Find("High-speed bonusValue")->GetComponent<Label>()->text,
              "+" + std::to_string(GetParam().pays ? bonus : 0));
    EXPECT_EQ(box->Find("Combo bonusValue")->GetComponent<Label>()->text, "+0");
}

INSTANTIATE_TEST_SUITE_P(Speeds, HighSpeedBonus,
                         ::testing::Values(SpeedCase{43, false}, SpeedCase{99.9f, false}, SpeedCase{100, false},
                                           SpeedCase{100.1f, true}, SpeedCase{140, true}));

}  // namespace
}  // namespace ls::scenes
