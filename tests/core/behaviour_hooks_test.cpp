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

}  // namespace
}  // namespace ls
