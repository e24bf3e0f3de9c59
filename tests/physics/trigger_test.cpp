// Trigger enter and leave: who is told, with which collider, and when nothing is said.
#include <gtest/gtest.h>

#include <string>

#include "support/physics_fixture.h"

namespace ls {
namespace {

using test::BoxDef;
using test::PhysicsEvents;

// What passes through the volume at z = 10.
enum class Mover {
    BodyWithBox,           // a box collider on the body's own object
    BodyWithSolidChild,    // the box on a child of the body's object
    BodyWithTriggerChild,  // a trigger box on a child; the body has no solid
    TriggerOnBody,         // a trigger box on the body's own object
    KinematicMovedByTransform,
};

struct PassCase {
    std::string name;
    Mover mover;
    bool volumeIsTrigger;
    // Enters and leaves each object expects (one of each, or none).
    int volumeCalls, bodyCalls, childCalls;
};

class TriggerPassTest : public ::testing::TestWithParam<PassCase> {};

TEST_P(TriggerPassTest, OneEnterAndOneLeaveToEachSide) {
    const PassCase& c = GetParam();
    Game game;
    SceneObject* volume = test::MakeBox(
        game, "volume", {.position = {0, 0, 10}, .size = {4, 4, 2}, .trigger = c.volumeIsTrigger});
    const bool kinematic = c.mover == Mover::KinematicMovedByTransform;
    const bool carriesBox =
        c.mover == Mover::BodyWithBox || c.mover == Mover::TriggerOnBody || kinematic;
    SceneObject* body = test::MakeBox(game, "body",
                                      {.trigger = c.mover == Mover::TriggerOnBody,
                                       .collider = carriesBox,
                                       .body = true,
                                       .kinematic = kinematic,
                                       .velocity = {0, 0, 10}});
    SceneObject* child = nullptr;
    if (!carriesBox)
        child = test::MakeBox(game, "child",
                              {.trigger = c.mover == Mover::BodyWithTriggerChild, .parent = body});
    auto* volumeLog = volume->AddComponent<PhysicsEvents>();
    auto* bodyLog = body->AddComponent<PhysicsEvents>();
    auto* childLog = child ? child->AddComponent<PhysicsEvents>() : nullptr;

    for (int i = 0; i < 150; ++i) {  // 0 to 30 along z
        if (kinematic) body->transform().SetPosition({0, 0, 0.2f * float(i + 1)});
        game.Frame(test::kStep);
    }

    Collider* moverCollider = (child ? child : body)->GetComponent<Collider>();
    Collider* volumeCollider = volume->GetComponent<Collider>();
    ASSERT_EQ(volumeLog->enters(), c.volumeCalls);
    ASSERT_EQ(volumeLog->leaves(), c.volumeCalls);
    ASSERT_EQ(bodyLog->enters(), c.bodyCalls);
    ASSERT_EQ(bodyLog->leaves(), c.bodyCalls);
    if (childLog) {
        ASSERT_EQ(childLog->enters(), c.childCalls);
        ASSERT_EQ(childLog->leaves(), c.childCalls);
    }
    for (const auto& call : volumeLog->triggers) EXPECT_EQ(call.other, moverCollider);
    for (const auto& call : bodyLog->triggers) EXPECT_EQ(call.other, volumeCollider);
    if (childLog) {
        for (const auto& call : childLog->triggers) EXPECT_EQ(call.other, volumeCollider);
    }
    if (c.volumeCalls) {
        EXPECT_TRUE(volumeLog->triggers.front().enter);
        EXPECT_FALSE(volumeLog->triggers.back().enter);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Passes, TriggerPassTest,
    ::testing::Values(
        PassCase{"BodyThroughStaticTrigger", Mover::BodyWithBox, true, 1, 1, 0},
        // A solid child speaks through its body's object only.
        PassCase{"SolidChildThroughStaticTrigger", Mover::BodyWithSolidChild, true, 1, 1, 0},
        // A trigger child is told itself, and so is its body's object.
        PassCase{"TriggerChildThroughStaticSolid", Mover::BodyWithTriggerChild, false, 1, 1, 1},
        // The trigger's object is the body's: its behaviours hear each event once.
        PassCase{"TriggerOnBodyThroughStaticSolid", Mover::TriggerOnBody, false, 1, 1, 0},
        PassCase{"KinematicThroughStaticTrigger", Mover::KinematicMovedByTransform, true, 1, 1, 0}),
    [](const auto& p) { return p.param.name; });

// A body carrying trigger volumes on either flank, as a car carries its sensors: a post beside
// its path is met by the volume on its side alone, also after that volume moved out to it.
struct FlankCase {
    std::string name;
    float postX;
    float rightMovesTo;  // the right volume's x within the body after 0.2 s (3: stays)
    int leftCalls, rightCalls;
};

class FlankTriggerTest : public ::testing::TestWithParam<FlankCase> {};

TEST_P(FlankTriggerTest, OnlyTheVolumeOnThePostsSideIsTold) {
    const FlankCase& c = GetParam();
    Game game;
    SceneObject* post =
        test::MakeBox(game, "post", {.position = {c.postX, 0, 10}, .size = {0.5f, 2, 0.5f}});
    SceneObject* body =
        test::MakeBox(game, "body", {.size = {2, 1, 4}, .body = true, .velocity = {0, 0, 10}});
    SceneObject* left = test::MakeBox(
        game, "left", {.position = {-3, 0, 0}, .size = {1, 1, 4}, .trigger = true, .parent = body});
    SceneObject* right = test::MakeBox(
        game, "right", {.position = {3, 0, 0}, .size = {1, 1, 4}, .trigger = true, .parent = body});
    const PhysicsEvents* leftLog = left->AddComponent<PhysicsEvents>();
    const PhysicsEvents* rightLog = right->AddComponent<PhysicsEvents>();
    test::RunFrames(game, 10);
    right->transform().SetLocalPosition({c.rightMovesTo, 0, 0});
    test::RunFrames(game, 140);
    EXPECT_EQ(leftLog->enters(), c.leftCalls);
    EXPECT_EQ(leftLog->leaves(), c.leftCalls);
    EXPECT_EQ(rightLog->enters(), c.rightCalls);
    EXPECT_EQ(rightLog->leaves(), c.rightCalls);
    for (const PhysicsEvents* log : {leftLog, rightLog})
        for (const auto& call : log->triggers)
            EXPECT_EQ(call.other, post->GetComponent<Collider>());
}

INSTANTIATE_TEST_SUITE_P(Flanks, FlankTriggerTest,
                         ::testing::Values(FlankCase{"PostOnTheLeft", -3, 3, 1, 0},
                                           FlankCase{"PostOnTheRight", 3, 3, 0, 1},
                                           FlankCase{"PostOutOfReach", 6, 3, 0, 0},
                                           FlankCase{"RightVolumeMovedOutToThePost", 6, 6, 0, 1}),
                         [](const auto& p) { return p.param.name; });

// A static volume that game code carries along every frame (the rig's volumes travel with the
// bike) meets a body standing ahead in the step in which it reaches it, and leaves it in the
// step in which it has passed it, at any speed.
class CarriedVolumeTest : public ::testing::TestWithParam<float> {};

TEST_P(CarriedVolumeTest, MeetsWhatItReachesAsItGoes) {
    const float speed = GetParam();  // metres per second
    Game game;
    SceneObject* volume = test::MakeBox(game, "volume", {.size = {2, 2, 2}, .trigger = true});
    auto* events = volume->AddComponent<test::PhysicsEvents>();
    test::MakeBox(game, "post", {.position = {0, 0, 40}, .body = true, .kinematic = true});
    int enteredAt = -1, leftAt = -1;
    for (int frame = 1; frame <= 4000 && leftAt < 0; ++frame) {
        volume->transform().SetPosition({0, 0, speed * static_cast<float>(test::kStep) * static_cast<float>(frame)});
        const float front = volume->transform().position().z + 1, back = front - 2;
        game.Frame(test::kStep);
        if (enteredAt < 0 && events->enters() == 1) {
            enteredAt = frame;
            EXPECT_GE(front, 39.5f - 0.05f) << "entered before reaching the post";
        }
        if (leftAt < 0 && events->leaves() == 1) {
            leftAt = frame;
            EXPECT_GE(back, 40.5f - 0.05f) << "left before passing the post";
        }
        if (enteredAt < 0) {
            EXPECT_LT(front, 39.5f + 0.05f + speed * static_cast<float>(test::kStep)) << "late at frame " << frame;
        }
    }
    ASSERT_GT(enteredAt, 0);
    ASSERT_GT(leftAt, enteredAt);
    EXPECT_LT(volume->transform().position().z - 1, 40.5f + 0.05f + speed * static_cast<float>(test::kStep));
}

INSTANTIATE_TEST_SUITE_P(Speeds, CarriedVolumeTest, ::testing::Values(1.0f, 20.0f, 76.0f));

TEST(TriggerTest, TwoStaticCollidersNeverTrigger) {
    Game game;
    SceneObject* still = test::MakeBox(game, "still", {.size = {2, 2, 2}, .trigger = true});
    SceneObject* overlapping =
        test::MakeBox(game, "overlapping", {.position = {0.5f, 0, 0}, .trigger = true});
    SceneObject* moved = test::MakeBox(game, "moved", {.position = {0, 0, -5}, .trigger = true});
    SceneObject* wall = test::MakeBox(game, "wall", {.position = {0, 0, 5}});
    const PhysicsEvents* logs[] = {
        still->AddComponent<PhysicsEvents>(), overlapping->AddComponent<PhysicsEvents>(),
        moved->AddComponent<PhysicsEvents>(), wall->AddComponent<PhysicsEvents>()};
    for (int i = 0; i < 100; ++i) {  // sweeps `moved` through `still` and `wall`
        moved->transform().SetPosition({0, 0, -5 + 0.12f * float(i)});
        game.Frame(test::kStep);
    }
    for (const PhysicsEvents* log : logs)
        EXPECT_TRUE(log->triggers.empty()) << log->object().name();
}

enum class Leaving { HideMover, HideVolume, RemoveMover, RemoveVolumeCollider };

struct LeaveCase {
    std::string name;
    Leaving how;
};

class HiddenInsideTest : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(HiddenInsideTest, NoLeaveAndAFreshEnterWhenShownAgain) {
    const LeaveCase& c = GetParam();
    Game game;
    SceneObject* volume = test::MakeBox(game, "volume", {.size = {4, 4, 4}, .trigger = true});
    SceneObject* mover = test::MakeBox(
        game, "mover", {.position = {0, 0, -5}, .body = true, .velocity = {0, 0, 10}});
    auto* volumeLog = volume->AddComponent<PhysicsEvents>();
    auto* moverLog = mover->AddComponent<PhysicsEvents>();
    auto* body = mover->GetComponent<RigidBody>();
    test::RunFrames(game, 25);  // reaches z = 0, the middle
    body->SetVelocity({0, 0, 0});
    ASSERT_EQ(volumeLog->enters(), 1);
    ASSERT_EQ(moverLog->enters(), 1);

    switch (c.how) {
        case Leaving::HideMover:
            mover->SetActive(false);
            break;
        case Leaving::HideVolume:
            volume->SetActive(false);
            break;
        case Leaving::RemoveMover:
            game.Remove(mover);
            break;
        case Leaving::RemoveVolumeCollider:
            volume->GetComponent<Collider>()->Remove();
            break;
    }
    test::RunFrames(game, 10);
    EXPECT_EQ(volumeLog->leaves(), 0);
    if (c.how != Leaving::RemoveMover) {  // else the log is gone with it
        EXPECT_EQ(moverLog->leaves(), 0);
    }

    if (c.how == Leaving::HideMover || c.how == Leaving::HideVolume) {
        (c.how == Leaving::HideMover ? mover : volume)->SetActive(true);
        test::RunFrames(game, 3);
        EXPECT_EQ(volumeLog->enters(), 2);
        EXPECT_EQ(moverLog->enters(), 2);
        EXPECT_EQ(volumeLog->leaves(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, HiddenInsideTest,
                         ::testing::Values(LeaveCase{"HideMover", Leaving::HideMover},
                                           LeaveCase{"HideVolume", Leaving::HideVolume},
                                           LeaveCase{"RemoveMover", Leaving::RemoveMover},
                                           LeaveCase{"RemoveVolumeCollider",
                                                     Leaving::RemoveVolumeCollider}),
                         [](const auto& p) { return p.param.name; });

// A handler that hides or removes what it meets: later events of the same step about it
// are dropped.
class DropOnEnter : public Behaviour {
public:
    LS_COMPONENT(DropOnEnter)
    bool remove = false;
    int enters = 0;
    void OnTriggerEnter(Collider& other) override {
        ++enters;
        if (remove) {
            game().Remove(&other.object());
        } else {
            other.object().SetActive(false);
        }
    }
};

struct DropCase {
    std::string name;
    bool remove;
};

class DropMidDeliveryTest : public ::testing::TestWithParam<DropCase> {};

TEST_P(DropMidDeliveryTest, LaterEventsAboutItAreDropped) {
    Game game;
    // Both volumes meet the car in the same step; the first one's handler takes it away.
    SceneObject* first = test::MakeBox(game, "first", {.size = {4, 4, 4}, .trigger = true});
    SceneObject* second = test::MakeBox(game, "second", {.size = {4, 4, 4}, .trigger = true});
    auto* firstLog =
        first->AddComponent<DropOnEnter>([&](DropOnEnter& d) { d.remove = GetParam().remove; });
    auto* secondLog = second->AddComponent<DropOnEnter>();
    SceneObject* car =
        test::MakeBox(game, "car", {.position = {0, 0, -3}, .body = true, .velocity = {0, 0, 10}});
    auto* carLog = car->AddComponent<PhysicsEvents>();
    for (int i = 0; i < 10 && firstLog->enters == 0; ++i) game.Frame(test::kStep);
    ASSERT_EQ(firstLog->enters, 1);
    EXPECT_EQ(secondLog->enters, 0);
    if (!GetParam().remove) {
        EXPECT_FALSE(car->activeSelf());
        EXPECT_EQ(carLog->enters(), 0);  // hidden before its turn in the same event
    }
    test::RunFrames(game, 10);
    EXPECT_EQ(firstLog->enters, 1);
    EXPECT_EQ(secondLog->enters, 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, DropMidDeliveryTest,
                         ::testing::Values(DropCase{"Hide", false}, DropCase{"Remove", true}),
                         [](const auto& p) { return p.param.name; });

}  // namespace
}  // namespace ls
