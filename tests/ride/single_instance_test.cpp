// The single-instance posts: taken on wake (or enable), kept while hidden or switched off,
// given up when the object is removed, and never taken back by a removed object.
#include <functional>
#include <string>

#include "ride/audio_manager.h"
#include "ride/bike_controller.h"
#include "ride/game_manager.h"
#include "ride/input_system.h"
#include "ride/steering_wheel_lean.h"
#include "ride/vehicle_audio.h"
#include "ride_fixture.h"

namespace ls::test {
namespace {

// Hides the component's type so that one set of tests can run for each class. The holder is a
// function because the static pointer changes during a test and has to be read anew.
struct Post {
    const char* name;
    std::function<Component*(SceneObject&)> add;
    std::function<Component*()> holder;
};

// Static is the address of the class's instance pointer, fixed at compile time. The lambdas
// therefore capture nothing, and holder gives the value at the moment of the call.
template <class T, T** Static>
Post PostOf(const char* name) {
    return {name, [](SceneObject& o) -> Component* { return o.AddComponent<T>(); },
            []() -> Component* { return *Static; }};
}

class SingleInstance : public RideTest, public ::testing::WithParamInterface<Post> {};

TEST_P(SingleInstance, HeldFromWakeUntilRemoval) {
    const Post& post = GetParam();
    SceneObject* o = Object("Holder");
    Component* c = post.add(*o);
    EXPECT_EQ(post.holder(), c);
    Frames(1);
    o->SetActive(false);
    EXPECT_EQ(post.holder(), c);  // hidden still counts
    o->SetActive(true);
    // Only a Behaviour can be switched off, so for other components this step is skipped and the
    // rest of the test still applies.
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        b->SetEnabled(false);  // as the crash switches the bike controller off
        EXPECT_EQ(post.holder(), c);
    }
    // The post must be empty as soon as Remove returns. The frame after it shows that no later
    // step of the removed object takes the post again.
    game.Remove(o);
    EXPECT_EQ(post.holder(), nullptr);
    Frames(1);
    EXPECT_EQ(post.holder(), nullptr);
}

TEST_P(SingleInstance, AnotherHoldersRemovalLeavesThePost) {
    const Post& post = GetParam();
    SceneObject* first = Object("First");
    post.add(*first);
    SceneObject* second = Object("Second");
    Component* current = post.add(*second);
    // For the other classes the newest holder takes the post, so the older one is removed. The
    // audio manager's first holder keeps it, so there the second goes. The test relies on the
    // spelling of this name in the list below.
    const bool firstKeeps = std::string(post.name) == "AudioManager";  // the first keeps it
    if (!firstKeeps) {
        ASSERT_EQ(post.holder(), current);
        game.Remove(first);
        EXPECT_EQ(post.holder(), current);
    } else {
        game.Remove(second);
        EXPECT_NE(post.holder(), nullptr);
    }
}

// A hidden object must still run its clean-up on removal, or the pointer would be left on a
// component that is gone.
TEST_P(SingleInstance, RemovedHiddenObjectGivesUpThePost) {
    const Post& post = GetParam();
    SceneObject* o = Object("Holder");
    post.add(*o);
    o->SetActive(false);
    game.Remove(o);
    EXPECT_EQ(post.holder(), nullptr);
}

TEST_P(SingleInstance, GameEndingClearsThePost) {
    const Post& post = GetParam();
    {
        // A second game beside the fixture's own, destroyed at the closing brace. Nothing calls
        // Remove, so the post has to be cleared by the game's own destruction.
        Game other;
        post.add(*other.CreateObject("Holder"));
        EXPECT_NE(post.holder(), nullptr);
    }
    EXPECT_EQ(post.holder(), nullptr);
}

// Each entry pairs a class with the address of its static pointer. The text also becomes part of
// the test's name, so it must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Posts, SingleInstance,
                         ::testing::Values(PostOf<GameManager, &GameManager::instance>("GameManager"),
                                           PostOf<BikeController, &BikeController::instance>("BikeController"),
                                           PostOf<InputSystem, &InputSystem::Instance>("InputSystem"),
                                           PostOf<SteeringWheelLean, &SteeringWheelLean::Instance>("SteeringWheelLean"),
                                           PostOf<AudioManager, &AudioManager::instance>("AudioManager"),
                                           PostOf<VehicleAudio, &VehicleAudio::_Instance>("VehicleAudio")),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace ls::test
