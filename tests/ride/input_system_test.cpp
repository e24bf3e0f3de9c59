// Rider input: tilt and button steering, throttle and brake, the control layouts, the
// handlebar and the wheelie switch.
#include <string>

#include "core/keys.h"
#include "ride/input_system.h"
#include "ride/steering_wheel_lean.h"
#include "ride/wheelie.h"
#include "ride_fixture.h"

namespace ls::test {
namespace {

// Shared by the steering, throttle, layout and handlebar tests below. A test calls Input first,
// which fills bike and returns the system under test with its bikeRider already set.
class InputTest : public RideTest {
protected:
    // An input system in the given saved steering mode, with a bike found one frame later.
    InputSystem* Input(int savedSteerMode) {
        // The mode is stored before the component is added, so the system starts in it without a
        // call to UpdateSettings. The frame that follows is needed because bikeRider is still
        // empty straight after AddComponent.
        game.store().SetInt(keys::kSteerMode, savedSteerMode);
        bike = MakeBareBike();
        InputSystem* input = Object("PauseMenu")->AddComponent<InputSystem>();
        Frames(1);
        EXPECT_EQ(input->bikeRider.get(), bike.controller);
        return input;
    }
    BareBike bike{};
};

// Instance is set as soon as the component is added, while bikeRider and wheelie stay empty until
// a frame has run. Code that uses either one has to wait for that frame.
TEST_F(InputTest, TheBikeIsFoundAtTheEndOfTheStartFrame) {
    BareBike b = MakeBareBike();
    SceneObject* wheelieHolder = Object("Wheelie", true, b.root);
    Wheelie* w = wheelieHolder->AddComponent<Wheelie>();
    InputSystem* input = Object("PauseMenu")->AddComponent<InputSystem>();
    EXPECT_EQ(InputSystem::Instance, input);
    EXPECT_FALSE(input->bikeRider);
    Frames(1);
    EXPECT_EQ(input->bikeRider.get(), b.controller);
    EXPECT_EQ(input->wheelie.get(), w);
}

struct TiltCase {
    // Sideways acceleration, given as x. The expected steer is a quarter of it, 15 per second
    // times a 1/60 s frame: 0.05 gives 0.0125 and 0.3 gives 0.075. At 0.045 there is still no
    // steering, and the dead zone takes nothing off the tilt beyond it.
    float tilt;  // g
    float steer;
};

class TiltSteering : public InputTest, public ::testing::WithParamInterface<TiltCase> {};

TEST_P(TiltSteering, TiltAboveTheDeadZoneSteersByFrameTime) {
    InputSystem* input = Input(1);
    ASSERT_EQ(input->steerMode, InputSystem::SteerMode::Accelerometer);
    game.input().SetAcceleration({GetParam().tilt, -1, 0});
    Frames(1);
    EXPECT_NEAR(bike.controller->steerInput, GetParam().steer, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Tilts, TiltSteering,
                         ::testing::Values(TiltCase{0.04f, 0}, TiltCase{0.045f, 0}, TiltCase{-0.045f, 0},
                                           TiltCase{0.05f, 0.0125f}, TiltCase{-0.05f, -0.0125f},
                                           TiltCase{0.3f, 0.075f}));

// In tilt mode the input is written afresh each frame rather than added up, so a second frame at
// the same tilt gives 0.0125 again. SteerUp writes zero at once in either mode, and here the next
// frame overwrites it.
TEST_F(InputTest, TiltSteeringIgnoresTheButtonsButAReleaseZeroesOneFrame) {
    InputSystem* input = Input(1);
    game.input().SetAcceleration({0.05f, -1, 0});
    Frames(1);
    input->Steer(1);
    EXPECT_NEAR(bike.controller->steerInput, 0.0125f, 1e-6f);
    input->SteerUp();
    EXPECT_EQ(bike.controller->steerInput, 0.0f);
    Frames(1);
    EXPECT_NEAR(bike.controller->steerInput, 0.0125f, 1e-6f);
}

TEST_F(InputTest, ButtonSteeringClosesAFractionOfTheGapPerCallAndIgnoresTilt) {
    InputSystem* input = Input(0);
    ASSERT_EQ(input->steerMode, InputSystem::SteerMode::Buttons);
    // This tilt is ten times one that steers in tilt mode, so a zero after the frame shows that
    // button mode doesn't read it.
    game.input().SetAcceleration({0.5f, -1, 0});
    Frames(1);
    EXPECT_EQ(bike.controller->steerInput, 0.0f);
    // Each Steer call moves the input this share of the way to its target, even when no frame runs
    // between calls. With a share of 0.1, two calls to the right give 0.1 and 0.19, and one to the
    // left then gives 0.19 - 1.19 * 0.1 = 0.071.
    const float fraction = static_cast<float>(kFrame) * bike.controller->steerSpeed;
    input->Steer(1);
    EXPECT_NEAR(bike.controller->steerInput, fraction, 1e-6f);
    input->Steer(1);
    EXPECT_NEAR(bike.controller->steerInput, fraction + (1 - fraction) * fraction, 1e-6f);
    input->Steer(-1);
    const float before = fraction + (1 - fraction) * fraction;
    EXPECT_NEAR(bike.controller->steerInput, before + (-1 - before) * fraction, 1e-6f);
    input->SteerUp();
    EXPECT_EQ(bike.controller->steerInput, 0.0f);
}

// The brake is kept in two places, on the bike and as isBraking on the input system, and both must
// change on press and on release.
TEST_F(InputTest, ThrottleAndBrakeButtonsPassThrough) {
    InputSystem* input = Input(0);
    input->Throttle(true);
    input->Brake(true);
    EXPECT_TRUE(bike.controller->isThrottle);
    EXPECT_TRUE(bike.controller->isBrake);
    EXPECT_TRUE(input->isBraking);
    input->Throttle(false);
    input->Brake(false);
    EXPECT_FALSE(bike.controller->isThrottle);
    EXPECT_FALSE(bike.controller->isBrake);
    EXPECT_FALSE(input->isBraking);
}

TEST_F(InputTest, WheelieFlipsOnlyOnABikeThatCanWheelie) {
    InputSystem* input = Input(0);
    Wheelie* w = Object("Wheelie", true, bike.root)->AddComponent<Wheelie>();
    // Set by hand because Input has already run the frame in which the system looks for a wheelie,
    // and this one is made after it.
    input->wheelie = w;
    input->StartWheelie();
    EXPECT_FALSE(w->state);
    w->WheelieInput();
    EXPECT_FALSE(w->state);
    // Until this is set, both ways in leave state alone. Afterwards each call flips it, whether it
    // comes through the input system or straight to the wheelie.
    w->canWheelie = true;
    input->StartWheelie();
    EXPECT_TRUE(w->state);
    w->WheelieInput();
    EXPECT_FALSE(w->state);
    Frames(1);
    EXPECT_EQ(w->controller.get(), bike.controller);
    EXPECT_EQ(w->accelInput, 1.0f);
}

// Layouts: shown controls for each saved "SteerMode" (an unknown value keeps the last mode).
struct LayoutCase {
    // The system starts in the mode of first, then saved is stored and UpdateSettings runs. The
    // remaining fields are what should hold afterwards.
    int first, saved;
    InputSystem::SteerMode mode;
    bool steerButtons, throttleRight, throttleSide;
};

class Layouts : public InputTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(Layouts, UpdateSettingsShowsTheMatchingControls) {
    const LayoutCase c = GetParam();
    InputSystem* input = Input(c.first);
    // The parent starts hidden and its children shown, so the checks prove that UpdateSettings
    // shows the one and hides the others. The wheel ends hidden in each case.
    SceneObject* parent = Object("Controls", false);
    SceneObject* buttons = Object("SteerButtons", true, parent);
    SceneObject* wheel = Object("SteeringWheel", true, parent);
    SceneObject* right = Object("ThrottleRight", true, parent);
    SceneObject* side = Object("ThrottleSide", true, parent);
    input->controlsParent = parent;
    input->steerButtons = buttons;
    input->steeringWheel = wheel;
    input->throttleRight = right;
    input->throttleSide = side;
    game.store().SetInt(keys::kSteerMode, c.saved);
    input->UpdateSettings();
    EXPECT_EQ(input->steerMode, c.mode);
    EXPECT_TRUE(parent->activeSelf());
    EXPECT_FALSE(wheel->activeSelf());
    EXPECT_EQ(buttons->activeSelf(), c.steerButtons);
    EXPECT_EQ(right->activeSelf(), c.throttleRight);
    EXPECT_EQ(side->activeSelf(), c.throttleSide);
}

// The first two cases start in the opposite mode, so they pass only if the saved value takes
// effect. The values 5 and -1 match no mode, and each is tried from a different start to show that
// the old mode stays.
INSTANTIATE_TEST_SUITE_P(
    SteerModes, Layouts,
    ::testing::Values(LayoutCase{1, 0, InputSystem::SteerMode::Buttons, true, true, false},
                      LayoutCase{0, 1, InputSystem::SteerMode::Accelerometer, false, false, true},
                      LayoutCase{0, 5, InputSystem::SteerMode::Buttons, true, true, false},
                      LayoutCase{1, -1, InputSystem::SteerMode::Accelerometer, false, false, true}));

TEST_F(InputTest, ManualThrottleModeReleasesTheThrottle) {
    InputSystem* input = Input(0);
    // The order matters: 4 comes after 1, so the mode it keeps is Manual. The throttle still isn't
    // released for 4, so the release follows a saved 1 and not the mode being held.
    for (int saved : {0, 1, 4}) {
        SCOPED_TRACE(saved);
        bike.controller->isThrottle = true;
        game.store().SetInt(keys::kThrottleMode, saved);
        input->UpdateSettings();
        EXPECT_EQ(bike.controller->isThrottle, saved != 1);
    }
    EXPECT_EQ(input->throttleMode, InputSystem::ThrottleMode::Manual);  // 4 kept the last
}

// The handlebar under a bike that has begun its ride.
class HandlebarTest : public InputTest {
protected:
    // The target is given in the setup function, before the component wakes. One frame then lets
    // it find its racer, and StartControlls is raised last because the bars don't turn without it.
    void SetUp() override {
        input = Input(0);
        SceneObject* holder = Object("Handlebar", true, bike.body);
        bars = Object("Bars", true, holder);
        lean = holder->AddComponent<SteeringWheelLean>([&](SteeringWheelLean& s) { s.target = bars; });
        Frames(1);
        lean->StartControlls = true;
    }
    // The angle has no sign, so left and right give the same number. A test that cares about the
    // side has to look at the bars' forward vector as well.
    float Yaw() const { return AngleBetween(bars->transform().localRotation(), kIdentityQuat); }

    InputSystem* input = nullptr;
    SceneObject* bars = nullptr;
    SteeringWheelLean* lean = nullptr;
};

// The limit is tested before a step, not after it. Fourteen steps of 1.4 reach 19.6, still under
// 20, so a fifteenth is taken to 21.0 and the bars stay there.
TEST_F(HandlebarTest, TurnsOnePointFourDegreesAFrameAndStopsPastTwenty) {
    EXPECT_EQ(lean->racer.get(), bike.controller);
    for (float input1 : {1.0f, -1.0f}) {
        SCOPED_TRACE(input1);
        bars->transform().SetLocalRotation(kIdentityQuat);
        bike.controller->steerInput = input1;
        Frames(1);
        EXPECT_NEAR(Yaw(), 1.4f, 1e-3f);
        EXPECT_GT(bars->transform().forward().x * input1, 0);  // toward the steering side
        Frames(13);
        EXPECT_NEAR(Yaw(), 14 * 1.4f, 1e-2f);
        Frames(1);
        EXPECT_NEAR(Yaw(), 21.0f, 1e-2f);  // the last step carries it just past 20
        Frames(10);
        EXPECT_NEAR(Yaw(), 21.0f, 1e-2f);
        EXPECT_FALSE(lean->Rotation);
    }
}

TEST_F(HandlebarTest, ReturnsToStraightFasterInTiltSteering) {
    for (int saved : {0, 1}) {
        SCOPED_TRACE(saved);
        game.store().SetInt(keys::kSteerMode, saved);
        input->UpdateSettings();
        bars->transform().SetLocalRotation(Euler(0, 20, 0));
        bike.controller->steerInput = 0;
        game.input().SetAcceleration({0, -1, 0});
        Frames(1);
        // Each frame removes rate / 60 of the angle that is left. From 20 degrees one frame leaves
        // 19.0 with buttons and about 18.33 with tilt.
        const float rate = saved == 1 ? 5.0f : 3.0f;
        EXPECT_NEAR(Yaw(), 20.0f * (1 - rate / 60.0f), 0.02f);
    }
}

// With the flag up, five frames at full steer would turn the bars 7 degrees. With it down they
// don't move at all, so the yaw can be compared exactly with zero.
TEST_F(HandlebarTest, StillBeforeTheRideAndAfterItEnds) {
    lean->StartControlls = false;
    bike.controller->steerInput = 1;
    Frames(5);
    EXPECT_EQ(Yaw(), 0.0f);
}

}  // namespace
}  // namespace ls::test
