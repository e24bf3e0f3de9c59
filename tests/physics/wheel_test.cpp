// Wheel colliders: a ray down finds the ground, and a grounded wheel drives its body along
// its steered forward.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "support/physics_fixture.h"

namespace ls {
namespace {

using test::BoxDef;

struct WheelCase {
    std::string name;
    float height;  // of the wheel's centre above the ground
    float steerAngle;
    float motorTorque;
    bool grounded;
    Vec3 push;  // expected direction of travel; zero: none
};

class WheelTest : public ::testing::TestWithParam<WheelCase> {};

TEST_P(WheelTest, AGroundedWheelPushesAlongItsSteeredForward) {
    const WheelCase& c = GetParam();
    Game game;
    test::MakeBox(game, "ground", {.position = {0, -0.5f, 0}, .size = {100, 1, 100}});
    // The cart floats (no gravity, no solid touching the ground): only the wheel moves it.
    SceneObject* cart =
        test::MakeBox(game, "cart", {.position = {0, c.height + 1, 0}, .body = true, .mass = 2});
    SceneObject* wheelObject = game.CreateObject("wheel", cart);
    wheelObject->transform().SetLocalPosition({0, -1, 0});
    auto* wheel = wheelObject->AddComponent<WheelCollider>([&](WheelCollider& w) {
        w.SetRadius(0.4f);
        w.SetSuspensionDistance(0.2f);
    });
    wheel->SetSteerAngle(c.steerAngle);
    wheel->SetMotorTorque(c.motorTorque);
    test::RunFrames(game, 50);
    EXPECT_EQ(wheel->isGrounded(), c.grounded);
    const Vec3 v = cart->GetComponent<RigidBody>()->velocity();
    if (c.push == Vec3(0)) {
        EXPECT_EQ(v, Vec3(0));
        return;
    }
    // One second of motorTorque / radius newtons on 2 kg.
    EXPECT_NEAR(glm::length(v), std::abs(c.motorTorque) / 0.4f / 2, 1e-3f);
    EXPECT_NEAR(glm::dot(glm::normalize(v), c.push), 1, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Wheels, WheelTest,
    ::testing::Values(WheelCase{"StraightAhead", 0.5f, 0, 2, true, {0, 0, 1}},
                      WheelCase{"Reverse", 0.5f, 0, -2, true, {0, 0, -1}},
                      WheelCase{"SteeredRight", 0.5f, 90, 2, true, {1, 0, 0}},
                      WheelCase{"OnTheGroundWithinTheSuspension", 0.55f, 0, 2, true, {0, 0, 1}},
                      WheelCase{"InTheAir", 2, 0, 2, false, {}},
                      WheelCase{"NoTorque", 0.5f, 0, 0, true, {}}),
    [](const auto& p) { return p.param.name; });

// A cart's four wheels look down together: each is grounded by what is under it alone, not by
// the ground under another wheel beside it, nor by the cart's own solid.
struct WheelsCase {
    std::string name;
    std::array<bool, 4> groundUnder;  // a block of ground under the wheel at each corner
};

class FourWheelsTest : public ::testing::TestWithParam<WheelsCase> {};

TEST_P(FourWheelsTest, EachWheelStandsOnlyOnTheGroundUnderIt) {
    const WheelsCase& c = GetParam();
    Game game;
    const std::array<Vec3, 4> corners{Vec3{-1, 0, 1}, Vec3{1, 0, 1}, Vec3{-1, 0, -1}, Vec3{1, 0, -1}};
    for (size_t i = 0; i < corners.size(); ++i)
        if (c.groundUnder[i])
            test::MakeBox(game, "block", {.position = corners[i] + Vec3{0, -0.5f, 0}, .size = {0.6f, 1, 0.6f}});
    // Its own solid, a slab under the wheels' centres, is never ground to them.
    SceneObject* cart = test::MakeBox(game, "cart", {.position = {0, 1.5f, 0}, .collider = false, .body = true});
    test::MakeBox(game, "slab", {.position = {0, 0.2f, 0}, .size = {3, 0.1f, 3}, .parent = cart});
    std::array<WheelCollider*, 4> wheels{};
    for (size_t i = 0; i < corners.size(); ++i) {
        SceneObject* o = game.CreateObject("wheel", cart);
        o->transform().SetLocalPosition(corners[i] + Vec3{0, -1, 0});
        wheels[i] = o->AddComponent<WheelCollider>([](WheelCollider& w) {
            w.SetRadius(0.4f);
            w.SetSuspensionDistance(0.2f);
        });
    }
    test::RunFrames(game, 5);
    for (size_t i = 0; i < wheels.size(); ++i) EXPECT_EQ(wheels[i]->isGrounded(), c.groundUnder[i]) << "wheel " << i;
}

INSTANTIATE_TEST_SUITE_P(Layouts, FourWheelsTest,
                         ::testing::Values(WheelsCase{"AllOnGround", {true, true, true, true}},
                                           WheelsCase{"NoGround", {false, false, false, false}},
                                           WheelsCase{"FrontLeftOnly", {true, false, false, false}},
                                           WheelsCase{"OneDiagonal", {false, true, true, false}},
                                           WheelsCase{"RearPair", {false, false, true, true}}),
                         [](const auto& p) { return p.param.name; });


// Ground that game code moves between steps, a static block or a body, carries the wheels where
// it now is: grounded once it is put under them, and no more once it is taken away.
struct MovedGroundCase {
    std::string name;
    bool body, kinematic;
};

class MovedGroundTest : public ::testing::TestWithParam<MovedGroundCase> {};

TEST_P(MovedGroundTest, WheelsStandOnGroundWhereItNowIs) {
    const MovedGroundCase& c = GetParam();
    Game game;
    const Vec3 away{0, -0.5f, 40}, under{0, -0.5f, 0};
    SceneObject* ground = test::MakeBox(
        game, "ground", {.position = away, .size = {4, 1, 4}, .body = c.body, .kinematic = c.kinematic, .mass = 1000});
    SceneObject* cart = test::MakeBox(game, "cart", {.position = {0, 1.5f, 0}, .body = true});
    SceneObject* o = game.CreateObject("wheel", cart);
    o->transform().SetLocalPosition({0, -1, 0});
    auto* wheel = o->AddComponent<WheelCollider>([](WheelCollider& w) {
        w.SetRadius(0.4f);
        w.SetSuspensionDistance(0.2f);
    });
    test::RunFrames(game, 2);
    ASSERT_FALSE(wheel->isGrounded());
    ground->transform().SetPosition(under);
    game.Frame(test::kStep);
    EXPECT_TRUE(wheel->isGrounded());
    ground->transform().SetPosition(away);
    game.Frame(test::kStep);
    EXPECT_FALSE(wheel->isGrounded());
}

INSTANTIATE_TEST_SUITE_P(Grounds, MovedGroundTest,
                         ::testing::Values(MovedGroundCase{"StaticBlock", false, false},
                                           MovedGroundCase{"KinematicBody", true, true},
                                           MovedGroundCase{"DynamicBody", true, false}),
                         [](const auto& p) { return p.param.name; });

}  // namespace
}  // namespace ls
