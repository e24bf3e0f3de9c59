// Rigid-body settings and their life in the scene: constraints, kinematic switch, centre of
// mass, position writes, showing, hiding, removal and template copies.
#include <gtest/gtest.h>

#include <string>

#include "support/physics_fixture.h"

namespace ls {
namespace {

using test::BoxDef;

// Steps small scenes of boxes at a fixed rate and checks where bodies end up, how they turn and
// what rays hit. Each test builds its own Game, so no state passes from one to the next. Settings
// and pushes go in through RigidBody or the transform, frames then run, and the results are read
// back from the transform, the body or a raycast. Turning is measured in degrees from the identity
// rotation, so it holds for objects that start unrotated. Exact comparisons mark values that must
// not change at all; tolerances are for values the solver works out.
float TurnedDegrees(const SceneObject* o) {
    return AngleBetween(o->transform().rotation(), kIdentityQuat);
}

struct PushCase {
    std::string name;
    Constraints constraints;
    // Whether the box is expected to turn: true while the z axis, the one the push acts on, is
    // left free.
    bool turns;
};

class OffCentrePushTest : public ::testing::TestWithParam<PushCase> {};

// The push has an arm of (0, 0.5, 0) and a force of (20, 0, 0), which gives a torque of (0, 0,
// -10). Freezing z, alone or with the other axes, must therefore stop the turn, while freezing x
// must make no difference.
TEST_P(OffCentrePushTest, FrozenRotationAxesDoNotTurn) {
    const PushCase& c = GetParam();
    Game game;
    SceneObject* o = test::MakeBox(game, "b", {.body = true});
    auto* body = o->GetComponent<RigidBody>();
    body->SetConstraints(c.constraints);
    // The push point is worked out again in each pass from the current centre and up direction, so
    // it stays on the same spot of the box as the box moves and tilts.
    for (int i = 0; i < 20; ++i) {
        // Pushed along x at its top edge: a turn about -z.
        body->AddForceAtPosition({20, 0, 0},
                                 body->worldCenterOfMass() + o->transform().up() * 0.5f);
        game.Frame(test::kStep);
    }
    EXPECT_GT(body->velocity().x, 1);  // moved either way
    if (c.turns) {
        EXPECT_GT(TurnedDegrees(o), 5);
        EXPECT_LT(body->angularVelocity().z, -1);
    } else {
        // Compared exactly: a frozen axis may not gather even a rounding error.
        EXPECT_EQ(o->transform().rotation(), kIdentityQuat);
        EXPECT_EQ(body->angularVelocity(), Vec3(0));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Constraints, OffCentrePushTest,
    ::testing::Values(PushCase{"Free", Constraints::None, true},
                      PushCase{"AllRotationFrozen", Constraints::FreezeRotation, false},
                      PushCase{"TheTurningAxisFrozen", Constraints::FreezeRotationZ, false},
                      PushCase{"AnotherAxisFrozen", Constraints::FreezeRotationX, true}),
    [](const auto& p) { return p.param.name; });

TEST(BodyTest, FrozenRotationHoldsAgainstAnOffCentreHit) {
    Game game;
    SceneObject* target = test::MakeBox(game, "target", {.body = true});
    target->GetComponent<RigidBody>()->SetFreezeRotation(true);
    // The ram is 0.8 higher than the target, so unit boxes overlap only from y 0.3 to 0.5. The
    // blow lands above the target's centre and would tip it if its rotation were free.
    SceneObject* ram = test::MakeBox(
        game, "ram", {.position = {-3, 0.8f, 0}, .body = true, .velocity = {20, 0, 0}});
    // The faces start 2 apart and close at 20 a second, so they meet after about 5 steps, leaving
    // the rest of the 30 for the hit to show.
    test::RunFrames(game, 30);
    EXPECT_GT(target->GetComponent<RigidBody>()->velocity().x, 1);  // it was hit
    EXPECT_EQ(target->transform().rotation(), kIdentityQuat);
    EXPECT_GT(TurnedDegrees(ram), 1);  // the free one turns
}

TEST(BodyTest, FrozenPositionAxesStay) {
    Game game;
    SceneObject* o =
        test::MakeBox(game, "b", {.position = {0, 3, 0}, .body = true, .gravity = true});
    auto* body = o->GetComponent<RigidBody>();
    body->SetConstraints(Constraints::FreezePositionY | Constraints::FreezeRotation);
    // The start velocity, gravity and the force below all act on the frozen y axis, and none of
    // them may move it. The free axes still answer: x covers 1 unit in 50 steps of 0.02 s, and z
    // speeds up from rest under the force.
    body->SetVelocity({1, 5, 0});
    for (int i = 0; i < 50; ++i) {
        body->AddForce({0, 100, 2});
        game.Frame(test::kStep);
    }
    EXPECT_EQ(o->transform().position().y, 3);
    EXPECT_NEAR(o->transform().position().x, 1, 1e-4f);
    EXPECT_GT(o->transform().position().z, 0.5f);
}

TEST(BodyTest, KinematicBodyTakesNoForcesButFollowsPositionWrites) {
    Game game;
    SceneObject* o = test::MakeBox(
        game, "k", {.size = {4, 1, 4}, .body = true, .kinematic = true, .gravity = true});
    auto* body = o->GetComponent<RigidBody>();
    // Every mode is tried because a kinematic body must ignore a lasting force and an instant
    // change of velocity alike.
    for (ForceMode mode :
         {ForceMode::Force, ForceMode::Acceleration, ForceMode::Impulse, ForceMode::VelocityChange})
        body->AddForce({100, 100, 100}, mode);
    body->SetVelocity({5, 5, 5});
    test::RunFrames(game, 20);
    EXPECT_EQ(o->transform().position(), Vec3(0));
    EXPECT_EQ(body->velocity(), Vec3(0));

    // Moved through the transform here and through the body further down; both ways must carry the
    // collider along.
    o->transform().SetPosition({10, 0, 0});
    SceneObject* dropped =
        test::MakeBox(game, "dropped", {.position = {10, 2, 0}, .body = true, .gravity = true});
    test::RunFrames(game, 100);
    // Exact, because the box landing on it must not push a kinematic body. The platform's top is
    // at 0.5, so the unit box comes to rest with its centre at 1.
    EXPECT_EQ(o->transform().position(), Vec3(10, 0, 0));
    EXPECT_NEAR(dropped->transform().position().y, 1, 0.02f);  // landed on it where it now is
    body->SetPosition({-10, 0, 0});
    test::RunFrames(game, 100);
    EXPECT_LT(dropped->transform().position().y, -5);  // and falls once it is gone
}

TEST(BodyTest, SwitchingToKinematicKeepsThePlaceAndStopsTheMotion) {
    Game game;
    SceneObject* o =
        test::MakeBox(game, "b", {.body = true, .gravity = true, .velocity = {3, 0, 0}});
    auto* body = o->GetComponent<RigidBody>();
    test::RunFrames(game, 10);
    // Taken while the body is moving and falling, so any step it still made after the switch would
    // show.
    const Vec3 frozenAt = o->transform().position();
    body->SetKinematic(true);
    EXPECT_EQ(body->velocity(), Vec3(0));
    test::RunFrames(game, 20);
    EXPECT_EQ(o->transform().position(), frozenAt);
    // The old velocity must not come back. At 3 a second, 10 steps would carry the box 0.6 along
    // x, far outside the tolerance; only gravity may move it now.
    body->SetKinematic(false);
    test::RunFrames(game, 10);
    EXPECT_NEAR(o->transform().position().x, frozenAt.x, 1e-5f);  // starts again at rest
    EXPECT_LT(o->transform().position().y, frozenAt.y - 0.05f);
}

TEST(BodyTest, PositionWritesMoveADynamicBodyAndKeepItsVelocity) {
    Game game;
    SceneObject* o = test::MakeBox(game, "b", {.body = true, .velocity = {0, 0, 5}});
    test::RunFrames(game, 10);
    // Written in mid-flight: the jump along x must neither stop the body nor be read as speed, so
    // z goes on as if nothing had happened.
    o->transform().Translate({100, 0, 0}, true);
    test::RunFrames(game, 10);
    EXPECT_NEAR(o->transform().position().x, 100, 1e-4f);
    EXPECT_NEAR(o->transform().position().z, 2, 1e-4f);  // 20 steps of 0.1
    EXPECT_NEAR(o->GetComponent<RigidBody>()->velocity().z, 5, 1e-5f);
}

TEST(BodyTest, StaticCollidersFollowTheirTransforms) {
    Game game;
    SceneObject* ground =
        test::MakeBox(game, "ground", {.position = {0, -0.5f, 0}, .size = {10, 1, 10}});
    SceneObject* box =
        test::MakeBox(game, "box", {.position = {0, 1, 0}, .body = true, .gravity = true});
    test::RunFrames(game, 60);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.02f);
    // The box is already at rest when its support goes. It has to notice and fall, not hang at
    // 0.5: the ground's top is now at -3, which puts the box's centre at -2.5.
    ground->transform().SetPosition({0, -3.5f, 0});  // the road segment is recycled lower down
    test::RunFrames(game, 120);
    EXPECT_NEAR(box->transform().position().y, -2.5f, 0.02f);
}

// Solid child colliders count by volume, 1 on the left and 2 on the right. Were the trigger
// counted too, with its volume of 1 at -40, the centre would be (6 - 40) / 4 = -8.5 instead of 2.
TEST(BodyTest, CentreOfMassIsTheSolidsCentreUntilSet) {
    Game game;
    SceneObject* o = test::MakeBox(game, "b", {.collider = false, .body = true});
    test::MakeBox(game, "left", {.position = {-2, 0, 0}, .parent = o});
    test::MakeBox(game, "right", {.position = {4, 0, 0}, .size = {1, 1, 2}, .parent = o});
    test::MakeBox(game, "sensor",
                  {.position = {-40, 0, 0}, .trigger = true, .parent = o});  // no mass
    auto* body = o->GetComponent<RigidBody>();
    game.Frame(test::kStep);
    EXPECT_NEAR(glm::distance(body->centerOfMass(), Vec3(2, 0, 0)), 0,
                1e-5f);  // (−2 × 1 + 4 × 2) / 3

    // A set centre replaces the computed one and must last through the steps. If the solver still
    // used (2, 0, 0), the push below would have an arm of 4 and turn the body.
    body->SetCenterOfMass({-2, 0, 0});
    for (int i = 0; i < 10; ++i) {
        // A push through the centre of mass does not turn the body.
        body->AddForceAtPosition({0, 10, 0}, body->worldCenterOfMass());
        game.Frame(test::kStep);
    }
    EXPECT_EQ(body->centerOfMass(), Vec3(-2, 0, 0));
    EXPECT_LT(TurnedDegrees(o), 1e-3f);
    EXPECT_GT(o->transform().position().y, 0.05f);
}

enum class What { StaticBox, Body };

struct ShowCase {
    std::string name;
    What what;
};

class ActivationTest : public ::testing::TestWithParam<ShowCase> {};

// Runs for a lone collider and for one with a body, since both must leave and rejoin the world in
// the same way.
TEST_P(ActivationTest, HiddenObjectsLeaveTheWorldAndComeBackWhenShown) {
    const ShowCase& c = GetParam();
    Game game;
    SceneObject* o =
        test::MakeBox(game, "o", {.position = {0, 0, 5}, .body = c.what == What::Body});
    // True when the ray along z meets anything; the box at z 5 is the only thing in its way.
    auto cast = [&] { return game.physics().Raycast({0, 0, 0}, {0, 0, 1}, 100).has_value(); };
    game.Frame(test::kStep);
    EXPECT_TRUE(cast());
    o->SetActive(false);
    // Asked before any frame runs: queries must see hiding, showing and removal at once. The casts
    // after a few frames check that stepping does not bring the object back.
    EXPECT_FALSE(cast());
    test::RunFrames(game, 3);
    EXPECT_FALSE(cast());
    o->SetActive(true);
    EXPECT_TRUE(cast());
    game.Remove(o);
    EXPECT_FALSE(cast());
    test::RunFrames(game, 3);
    EXPECT_FALSE(cast());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ActivationTest,
                         ::testing::Values(ShowCase{"StaticBox", What::StaticBox},
                                           ShowCase{"Body", What::Body}),
                         [](const auto& p) { return p.param.name; });

TEST(BodyTest, ABodyCreatedHiddenJoinsWhenFirstShown) {
    Game game;
    SceneObject* o = game.CreateObject("o");
    // Hidden before it gets its components, so they are added to an inactive object and must wait.
    // The position is written while hidden too, and has to be the one used when the object is
    // first shown.
    o->SetActive(false);
    o->AddComponent<BoxCollider>();
    o->AddComponent<RigidBody>([](RigidBody& b) { b.SetUseGravity(false); });
    o->transform().SetPosition({0, 0, 5});
    test::RunFrames(game, 2);
    EXPECT_FALSE(game.physics().Raycast({0, 0, 0}, {0, 0, 1}, 100).has_value());
    o->SetActive(true);
    EXPECT_TRUE(game.physics().Raycast({0, 0, 0}, {0, 0, 1}, 100).has_value());
}

TEST(BodyTest, RemovingTheBodyLeavesItsCollidersStatic) {
    Game game;
    SceneObject* o =
        test::MakeBox(game, "o", {.position = {0, 3, 0}, .body = true, .gravity = true});
    test::RunFrames(game, 10);
    o->GetComponent<RigidBody>()->Remove();
    // Read after the body is removed. The box was falling until then, so staying exactly here
    // shows that neither gravity nor its old speed still acts on it.
    const Vec3 at = o->transform().position();
    test::RunFrames(game, 10);
    EXPECT_EQ(o->transform().position(), at);
    auto hit = game.physics().Raycast({0, 10, 0}, {0, -1, 0}, 100);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object, o);
    EXPECT_EQ(hit->body, nullptr);
}

// A collider belongs to the nearest body above it, worked out again whenever a body comes or
// goes: a body given to an object takes the colliders below it from the body further up, and
// gives them back when it goes; colliders elsewhere keep theirs.
TEST(BodyTest, CollidersFollowTheNearestBodyAsBodiesComeAndGo) {
    Game game;
    // Neither outer nor inner has a collider of its own, so the rays can meet only the three boxes
    // at z 5, and the body reported is purely a matter of ownership.
    SceneObject* outer = test::MakeBox(game, "outer", {.collider = false, .body = true});
    SceneObject* inner = test::MakeBox(game, "inner", {.collider = false, .body = true, .parent = outer});
    test::MakeBox(game, "part", {.position = {0, 0, 5}, .parent = inner});
    test::MakeBox(game, "side", {.position = {3, 0, 5}, .parent = outer});
    SceneObject* apart = test::MakeBox(game, "apart", {.position = {-3, 0, 5}, .body = true});
    // The object whose body owns the collider hit at this x, or null when the ray misses or the
    // collider has no body.
    auto bodyHit = [&](float x) -> SceneObject* {
        const auto hit = game.physics().Raycast({x, 0, 0}, {0, 0, 1}, 100);
        return hit && hit->body ? &hit->body->object() : nullptr;
    };
    // Only the owner of the part changes between stages; the side box and the separate one must
    // keep theirs throughout.
    auto expectOwners = [&](SceneObject* part, const char* when) {
        EXPECT_EQ(bodyHit(0), part) << when;
        EXPECT_EQ(bodyHit(3), outer) << when;
        EXPECT_EQ(bodyHit(-3), apart) << when;
    };
    game.Frame(test::kStep);
    expectOwners(inner, "at first");
    inner->GetComponent<RigidBody>()->Remove();
    game.Frame(test::kStep);
    expectOwners(outer, "the inner body gone");
    inner->AddComponent<RigidBody>([](RigidBody& b) { b.SetUseGravity(false); });
    game.Frame(test::kStep);
    expectOwners(inner, "a new inner body");
    // Hiding outer takes inner and both of their boxes out as well. When they return, the part
    // must go to inner again, not to outer, the body that was switched.
    outer->SetActive(false);
    game.Frame(test::kStep);
    outer->SetActive(true);
    game.Frame(test::kStep);
    expectOwners(inner, "hidden and shown again");
}

TEST(BodyTest, TemplateCopiesAreIndependentBodies) {
    Game game;
    SceneObject* car = game.CreateTemplate("car");
    car->transform().SetPosition({50, 0, 0});
    car->AddComponent<BoxCollider>();
    car->AddComponent<RigidBody>([](RigidBody& b) {
        b.SetMass(3);
        b.SetDrag(0.5f);
        b.SetUseGravity(false);
    });
    // The position passed in replaces the template's own (50, 0, 0), while mass, drag and the
    // gravity setting come over with the copy.
    SceneObject* a = game.Instantiate(*car, {0, 0, 0}, kIdentityQuat);
    SceneObject* b = game.Instantiate(*car, {0, 0, 10}, kIdentityQuat);
    auto* bodyA = a->GetComponent<RigidBody>();
    auto* bodyB = b->GetComponent<RigidBody>();
    ASSERT_NE(bodyA, bodyB);
    EXPECT_EQ(bodyB->mass(), 3);
    EXPECT_EQ(bodyB->drag(), 0.5f);
    bodyA->SetVelocity({4, 0, 0});
    // Without drag 10 steps at speed 4 would cover 0.8, so the 0.5 asked for leaves room for the
    // copied drag.
    test::RunFrames(game, 10);
    EXPECT_GT(a->transform().position().x, 0.5f);
    // Exact: moving one copy must leave the other untouched.
    EXPECT_EQ(b->transform().position(), Vec3(0, 0, 10));
    EXPECT_EQ(bodyB->velocity(), Vec3(0));
    EXPECT_FALSE(
        game.physics().Raycast({50, 5, 0}, {0, -1, 0}, 10).has_value());  // the template is not
    auto hit = game.physics().Raycast({0, 5, 10}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object, b);
}

}  // namespace
}  // namespace ls
