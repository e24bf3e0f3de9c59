// The floating origin moves the physics world with the scene: bodies keep their velocities,
// triggers and contacts fire as in a world that never moved, and rays see the new places at once.
#include <gtest/gtest.h>

#include "support/physics_fixture.h"

namespace ls {
namespace {

using test::BoxDef;
using test::PhysicsEvents;

// A body at 10 m/s along z through a trigger volume into a loose box, with a kinematic body
// carried along by its transform.
struct Course {
    explicit Course(double shiftDistance) {
        game.origin().SetShiftDistance(shiftDistance);
        runner = test::MakeBox(game, "runner", {.body = true, .velocity = {0, 0, 10}});
        gate = test::MakeBox(game, "gate", {.position = {0, 0, 25}, .size = {4, 4, 2}, .trigger = true});
        box = test::MakeBox(game, "box", {.position = {0, 0, 41}, .body = true, .mass = 2});
        carried = test::MakeBox(game, "carried", {.position = {3, 0, 0}, .body = true, .kinematic = true});
        gateEvents = gate->AddComponent<PhysicsEvents>();
        boxEvents = box->AddComponent<PhysicsEvents>();
        game.origin().SetFocus(runner);
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            const Vec3 at = carried->transform().position();
            carried->transform().SetPosition(at + Vec3(0, 0, 0.1f));
            game.Frame(test::kStep);
        }
    }
    // Where an object is in the world that never moved.
    Vec3 Unshifted(SceneObject* o) {
        return o->transform().position() - Vec3(0, 0, static_cast<float>(game.origin().shifted()));
    }

    Game game;
    SceneObject *runner, *gate, *box, *carried;
    PhysicsEvents *gateEvents, *boxEvents;
};

TEST(OriginShift, TheWorldMovedBackRidesAsTheOneThatNeverMoved) {
    Course still(FloatingOrigin::kNever);
    Course moved(20);  // steps of 16 m
    still.Run(300);
    moved.Run(300);
    EXPECT_EQ(still.game.origin().shiftCount(), 0u);
    EXPECT_GE(moved.game.origin().shiftCount(), 2u);
    EXPECT_LE(std::abs(moved.runner->transform().position().z), 20);
    for (auto part : {&Course::runner, &Course::gate, &Course::box, &Course::carried}) {
        const Vec3 a = still.Unshifted(still.*part), b = moved.Unshifted(moved.*part);
        EXPECT_NEAR(a.x, b.x, 1e-4f) << (still.*part)->name();
        EXPECT_NEAR(a.z, b.z, 1e-3f) << (still.*part)->name();
    }
    const Vec3 va = still.box->GetComponent<RigidBody>()->velocity();
    const Vec3 vb = moved.box->GetComponent<RigidBody>()->velocity();
    EXPECT_GT(va.z, 1);  // the runner hit it
    EXPECT_NEAR(va.z, vb.z, 1e-3f);
    EXPECT_EQ(still.gateEvents->enters(), 1);
    EXPECT_EQ(still.gateEvents->leaves(), 1);
    EXPECT_EQ(moved.gateEvents->enters(), still.gateEvents->enters());
    EXPECT_EQ(moved.gateEvents->leaves(), still.gateEvents->leaves());
    EXPECT_EQ(moved.boxEvents->contacts.size(), still.boxEvents->contacts.size());
}

TEST(OriginShift, NothingInsideATriggerLeavesItAndRaysSeeTheNewPlacesAtOnce) {
    Game game;
    SceneObject* body = test::MakeBox(game, "body", {.position = {0, 0, 2000}, .body = true});
    SceneObject* volume = test::MakeBox(game, "volume", {.position = {0, 0, 2000}, .size = {4, 4, 4}, .trigger = true});
    test::MakeBox(game, "wall", {.position = {0, 0, 2010}, .size = {4, 4, 1}});
    auto* events = volume->AddComponent<PhysicsEvents>();
    game.origin().SetFocus(body);
    game.origin().SetShiftDistance(FloatingOrigin::kNever);
    test::RunFrames(game, 2);
    ASSERT_EQ(events->enters(), 1);
    game.origin().Shift(-1024);
    const auto hit = game.physics().Raycast({0, 0, 970}, {0, 0, 1}, 100);
    ASSERT_TRUE(hit.has_value());
    EXPECT_FLOAT_EQ(hit->point.z, 2000 - 1024 - 0.5f);  // the body's near face
    EXPECT_EQ(body->transform().position(), Vec3(0, 0, 2000 - 1024));
    test::RunFrames(game, 5);
    EXPECT_EQ(events->enters(), 1);
    EXPECT_EQ(events->leaves(), 0);
    EXPECT_EQ(body->transform().position(), Vec3(0, 0, 2000 - 1024));
}

}  // namespace
}  // namespace ls
