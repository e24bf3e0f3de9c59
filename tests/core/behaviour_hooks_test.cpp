// The hooks a behaviour class has of its own, read off the class: the frame's walks and the
// physics world's pairing leave out the empty ones, and must never leave out one it has.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/behaviour.h"
#include "core/game.h"
#include "core/scene_object.h"

namespace ls {
namespace {

std::vector<std::string> behaviourHookCalls;  // cleared by each test

class StartsOnly : public Behaviour {
public:
    LS_COMPONENT(StartsOnly)
    void Start() override {}
};

class Updates : public Behaviour {
public:
    LS_COMPONENT(Updates)
    void Update() override { behaviourHookCalls.push_back("update"); }
};

// Inherits its parent's Update and adds one of its own.
class UpdatesAndAfter : public Updates {
public:
    LS_COMPONENT(UpdatesAndAfter)
    void AfterUpdate() override { behaviourHookCalls.push_back("after"); }
};

class LeavesOnly : public Behaviour {
public:
    LS_COMPONENT(LeavesOnly)
    void OnTriggerLeave(Collider&) override {}
};

// Its step hidden away from outside callers: still its own.
class PrivateStep : public Behaviour {
public:
    LS_COMPONENT(PrivateStep)

private:
    void PhysicsStep() override { behaviourHookCalls.push_back("step"); }
};

TEST(BehaviourHooksTest, EachClassHasTheHooksItOverrides) {
    using B = Behaviour;
    EXPECT_EQ(HooksOf<StartsOnly>(), 0);
    EXPECT_EQ(HooksOf<Updates>(), B::kUpdateHook);
    EXPECT_EQ(HooksOf<UpdatesAndAfter>(), B::kUpdateHook | B::kAfterUpdateHook);
    EXPECT_EQ(HooksOf<LeavesOnly>(), B::kTriggerHooks);
    EXPECT_EQ(HooksOf<PrivateStep>(), B::kPhysicsStepHook);
}

TEST(BehaviourHooksTest, CopiesOfATemplateRunTheHooksTheirClassHas) {
    behaviourHookCalls.clear();
    Game game;
    SceneObject* original = game.CreateTemplate("original");
    original->AddComponent<StartsOnly>();
    original->AddComponent<UpdatesAndAfter>();
    original->AddComponent<PrivateStep>();
    SceneObject* copy = game.Instantiate(*original);
    EXPECT_EQ(copy->GetComponent<UpdatesAndAfter>()->hooks(), Behaviour::kUpdateHook | Behaviour::kAfterUpdateHook);
    game.Frame(0.02);  // one physics step
    EXPECT_EQ(behaviourHookCalls, (std::vector<std::string>{"step", "update", "after"}));
}

// A behaviour earlier in the walk changes a later one during Update: the later one runs in the
// same walk exactly when it is started, shown, enabled and not removed at its turn.
enum class Turn { Hide, Disable, Remove, ShowAgain, EnableAgain };

class Changer : public Behaviour {
public:
    LS_COMPONENT(Changer)
    Turn turn = Turn::Hide;
    Behaviour* target = nullptr;
    bool armed = false;
    void Update() override {
        if (!armed) return;
        armed = false;
        switch (turn) {
            case Turn::Hide: target->object().SetActive(false); break;
            case Turn::Disable: target->SetEnabled(false); break;
            case Turn::Remove: target->Remove(); break;
            case Turn::ShowAgain: target->object().SetActive(true); break;
            case Turn::EnableAgain: target->SetEnabled(true); break;
        }
    }
};

// Counts into the test's own variable: a removed behaviour's storage goes with the frame.
class CountsUpdates : public Behaviour {
public:
    LS_COMPONENT(CountsUpdates)
    int* updates = nullptr;
    void Update() override { ++*updates; }
};

struct TurnCase {
    const char* name;
    Turn turn;
    bool runsInThatWalk;
};

class WalkChangeTest : public ::testing::TestWithParam<TurnCase> {};

TEST_P(WalkChangeTest, TheLaterBehaviourRunsAsItStandsAtItsTurn) {
    const TurnCase& c = GetParam();
    Game game;
    auto* changer = game.CreateObject("changer")->AddComponent<Changer>();
    int updates = 0;
    auto* later = game.CreateObject("later")->AddComponent<CountsUpdates>([&](CountsUpdates& u) { u.updates = &updates; });
    game.Frame(0.02);  // both started
    if (c.turn == Turn::ShowAgain) later->object().SetActive(false);
    if (c.turn == Turn::EnableAgain) later->SetEnabled(false);
    game.Frame(0.02);
    const int before = updates;
    changer->turn = c.turn;
    changer->target = later;
    changer->armed = true;
    game.Frame(0.02);
    EXPECT_EQ(updates - before, c.runsInThatWalk ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Turns, WalkChangeTest,
                         ::testing::Values(TurnCase{"Hide", Turn::Hide, false},
                                           TurnCase{"Disable", Turn::Disable, false},
                                           TurnCase{"Remove", Turn::Remove, false},
                                           TurnCase{"ShowAgain", Turn::ShowAgain, true},
                                           TurnCase{"EnableAgain", Turn::EnableAgain, true}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace ls
