// The chase camera: following along z, the speed shake and the steering roll.
#include "core/keys.h"
#include "ride/camera_follow.h"
#include "ride/camera_lean.h"
#include "ride/camera_shake.h"
#include "ride_fixture.h"

namespace ls::test {
namespace {

// Checks the chase camera by placing a switched-off bike in a bare scene, stepping whole frames
// and reading the resulting transforms. The follow tests move the bike and expect the camera's z
// to trail it, while the shake and lean fixtures build on the same bike and write its speed or
// steering directly. The components look the bike up themselves during their first frame, so the
// tests run a frame before they rely on its effect. Expected values are exact where the motion is
// fixed and bounded where it is random.
class CameraTest : public RideTest {
protected:
    // A bike whose controller stays switched off, so tests set its speed and input.
    BikeController* StillBike(Vec3 at = {0, 0.43f, 0}) {
        BareBike b = MakeBareBike({}, at);
        b.controller->SetEnabled(false);
        bikeRoot = b.root;
        return b.controller;
    }
    SceneObject* bikeRoot = nullptr;
};

// The camera holds x 1 and y 5 whatever the bike does sideways and sits 14 behind it in z: 100
// gives 86, then 150 gives 136 within a single frame, so there is no easing along z.
TEST_F(CameraTest, FollowKeepsItsOwnSideAndHeightAndTrailsAlongZ) {
    StillBike({3, 0.43f, 100});
    SceneObject* camera = Object("Camera");
    camera->transform().SetPosition({1, 5, 0});
    CameraFollow* follow = camera->AddComponent<CameraFollow>();
    Frames(1);
    EXPECT_TRUE(follow->started);
    Frames(1);
    EXPECT_EQ(camera->transform().position(), Vec3(1, 5, 86));
    bikeRoot->transform().SetPosition({-4, 0.43f, 150});
    Frames(1);
    EXPECT_EQ(camera->transform().position(), Vec3(1, 5, 136));
    EXPECT_FLOAT_EQ(follow->newPositionZ, 136);
}

TEST_F(CameraTest, FollowWaitsForTheEndOfTheStartFrame) {
    SceneObject* camera = Object("Camera");
    CameraFollow* follow = camera->AddComponent<CameraFollow>();
    StillBike({0, 0.43f, 50});  // made after the camera, as the spawn point's bike may be
    EXPECT_FALSE(follow->started);
    Frames(2);
    EXPECT_EQ(follow->target.get(), bikeRoot);
    EXPECT_FLOAT_EQ(camera->transform().position().z, 36);
}

class ShakeTest : public CameraTest {
protected:
    // The saved flag and the bike are in place before the shake component is added, so it finds
    // both however early it reads them.
    CameraShake* Shake(int vibrate, float speed, float multiplier = 14000) {
        game.store().SetInt(keys::kVibrate, vibrate);
        bike = StillBike();
        bike->currentSpeed = speed;
        rig = Object("Rig");
        holder = Object("Shake", true, rig);
        holder->transform().SetLocalPosition({0.5f, 2, -1});
        return holder->AddComponent<CameraShake>([&](CameraShake& s) { s.speedMultiplier = multiplier; });
    }
    BikeController* bike = nullptr;
    SceneObject *rig = nullptr, *holder = nullptr;
};

class ShakeFlag : public ShakeTest, public ::testing::WithParamInterface<int> {};

TEST_P(ShakeFlag, OnlyTheSavedFlagThreeShakes) {
    const int vibrate = GetParam();
    // A multiplier of 0.001 gives a radius of 50 / (0.001 * 100) = 500, so a shake that runs
    // cannot be mistaken for rounding.
    CameraShake* shake = Shake(vibrate, 50, 0.001f);
    Frames(5);
    EXPECT_EQ(shake->isActive, vibrate == 3);
    EXPECT_EQ(holder->transform().localPosition() != Vec3(0.5f, 2, -1), vibrate == 3);
}

INSTANTIATE_TEST_SUITE_P(Flags, ShakeFlag, ::testing::Values(0, 1, 2, 3));

// Speed 0 makes the radius 0, so the comparison can be exact even with the shake switched on.
TEST_F(ShakeTest, AtRestTheObjectSitsExactlyAtItsPlace) {
    Shake(3, 0);
    Frames(10);
    EXPECT_EQ(holder->transform().localPosition(), Vec3(0.5f, 2, -1));
}

TEST_F(ShakeTest, JitterStaysWithinTheSpeedRadius) {
    CameraShake* shake = Shake(3, 50, 0.01f);  // radius 50 / (0.01 * 100) = 50
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        if (i == 0) continue;  // the bike is found at the end of the first frame
        const float offset = glm::length(holder->transform().localPosition() - Vec3(0.5f, 2, -1));
        EXPECT_LE(offset, 50.0f + 1e-3f);
    }
    EXPECT_FLOAT_EQ(shake->shakeAmount, 50);
}

TEST_F(ShakeTest, DefaultRadiusIsTiny) {
    CameraShake* shake = Shake(3, 50);
    Frames(2);
    EXPECT_NEAR(shake->shakeAmount, 50.0f / 1400000.0f, 1e-9f);
}

TEST_F(ShakeTest, OnceRunOutItRests) {
    CameraShake* shake = Shake(3, 50, 0.01f);
    Frames(2);
    // The bike still does 50 here, so it is the spent duration, not a lack of speed, that brings
    // the object back to its place.
    shake->shakeDuration = 0;
    Frames(1);
    EXPECT_EQ(holder->transform().localPosition(), Vec3(0.5f, 2, -1));
}

class LeanTest : public CameraTest {
protected:
    void SetUp() override {
        bike = StillBike();
        SceneObject* pivot = Object("CameraPivot", true, bikeRoot);
        roll = Object("CameraRoll", true, pivot);
        lean = pivot->AddComponent<CameraLean>([&](CameraLean& c) { c.target = roll; });
        Frames(1);
    }
    // The angle is unsigned and taken in world space; it equals the camera's own roll because the
    // bike and the pivot above it stay unrotated.
    float Roll() const { return AngleBetween(roll->transform().rotation(), kIdentityQuat); }

    BikeController* bike = nullptr;
    SceneObject* roll = nullptr;
    CameraLean* lean = nullptr;
};

TEST_F(LeanTest, RollsTowardTheSteeringSide) {
    EXPECT_EQ(lean->racer.get(), bike);
    for (float input : {1.0f, -1.0f}) {
        SCOPED_TRACE(input);
        roll->transform().SetLocalRotation(kIdentityQuat);
        bike->steerInput = input;
        Frames(20);
        // Multiplying by the input lets one check serve both sides: steering right must tip the up
        // vector toward +x, steering left toward -x.
        EXPECT_GT(roll->transform().up().x * input, 0.0005f);
        EXPECT_NEAR(roll->transform().forward().x, 0, 1e-5f);  // a roll, not a turn
    }
}

TEST_F(LeanTest, StepShrinksWithSpeedToItsFloor) {
    struct Case {
        float speed, step;
    };
    // The step falls by 0.1 for each 7.4 of speed until it reaches 0.1, where 14.8 and 50 give the
    // same. At speed 0 one frame leaves 0.3 * 0.95 = 0.285 degrees.
    for (Case c : {Case{0, 0.3f}, Case{7.4f, 0.2f}, Case{14.8f, 0.1f}, Case{50, 0.1f}}) {
        SCOPED_TRACE(c.speed);
        roll->transform().SetLocalRotation(kIdentityQuat);
        bike->currentSpeed = c.speed;
        bike->steerInput = 1;
        Frames(1);
        // One frame: the step, then the pull back of frame time x 3.
        EXPECT_NEAR(Roll(), c.step * (1 - 3.0f / 60), 2e-3f);
    }
}

TEST_F(LeanTest, SettlesBackWhenSteeringStops) {
    bike->steerInput = 1;
    Frames(30);
    bike->steerInput = 0;
    const float before = Roll();
    Frames(1);
    EXPECT_NEAR(Roll(), before * (1 - 3.0f / 60), 1e-3f);
    // Losing a twentieth each frame, 300 frames leave about 0.95^300, or two ten-millionths, of
    // the roll.
    Frames(300);
    EXPECT_LT(Roll(), 1e-3f);
}

}  // namespace
}  // namespace ls::test
