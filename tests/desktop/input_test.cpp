// Keys, pointer and window events as the game and the ride see them, and the desktop's
// device services.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/scene_object.h"
#include "desktop/desktop_harness.h"
#include "platform/sdl/desktop_device.h"
#include "platform/sdl/input_mapper.h"

namespace ls::test {
namespace {

// Records the ride operations it is given.
class RecordingControls : public desktop::RideControls {
  public:
    // The int cast drops any fraction, so only full deflection shows: a target of 1 is recorded as
    // "Steer 1", while 0.5 would read "Steer 0".
    void Steer(float target) override { calls.push_back("Steer " + std::to_string(int(target))); }
    void SteerUp() override { calls.push_back("SteerUp"); }
    void Throttle(bool on) override { calls.push_back(on ? "Throttle on" : "Throttle off"); }
    void Brake(bool on) override { calls.push_back(on ? "Brake on" : "Brake off"); }
    std::vector<std::string> calls;
};

// Runs the desktop app through its harness with two of its bindings replaced, so a test feeds in
// SDL events, runs frames and then compares the recorded ride operations in order.
class InputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip here returns from SetUp and keeps the test body from running, so nothing below
        // touches an app that failed to start.
        if (!h.ok()) GTEST_SKIP() << h.error();
        h.app().bindings.findControls = [this](Game&) { return &controls; };
        h.app().bindings.pauseRide = [this](Game&) { ++pauses; };
        h.Frames(1);
        // Whatever the first frame recorded is dropped, so each test's expected list starts from
        // its own first event.
        controls.calls.clear();
        pauses = 0;
    }
    DesktopHarness h;
    RecordingControls controls;
    int pauses = 0;
};

// Steering repeats while held and its release does not: three frames of Right give three "Steer
// 1", and the two frames after letting go give one "SteerUp". A then gives "Steer -1" for its
// single frame.
TEST_F(InputTest, ArrowsSteerEveryFrameAndLetGoOnce) {
    h.Key(SDL_SCANCODE_RIGHT, true);
    h.Frames(3);
    EXPECT_TRUE(h.game().input().GetKey(Key::Right));
    h.Key(SDL_SCANCODE_RIGHT, false);
    h.Frames(2);
    h.Key(SDL_SCANCODE_A, true);
    h.Frames(1);
    h.Key(SDL_SCANCODE_A, false);
    h.Frames(1);
    const std::vector<std::string> expected{"Steer 1", "Steer 1",  "Steer 1",
                                            "SteerUp", "Steer -1", "SteerUp"};
    EXPECT_EQ(controls.calls, expected);
}

// Unlike steering, throttle and brake are reported on change alone: W is held over three frames
// yet gives one "Throttle on". Pressing S on top adds "Brake on" without ending the throttle,
// which is why the axis reads 0 until W is let go and then -1.
TEST_F(InputTest, ThrottleAndBrakeFollowTheirKeys) {
    h.Key(SDL_SCANCODE_W, true);
    h.Frames(2);
    h.Key(SDL_SCANCODE_S, true);
    h.Frames(1);
    EXPECT_EQ(h.game().input().GetAxis("Vertical"), 0);  // both held
    h.Key(SDL_SCANCODE_W, false);
    h.Frames(1);
    EXPECT_EQ(h.game().input().GetAxis("Vertical"), -1);
    h.Key(SDL_SCANCODE_S, false);
    h.Frames(1);
    const std::vector<std::string> expected{"Throttle on", "Brake on", "Throttle off", "Brake off"};
    EXPECT_EQ(controls.calls, expected);
}

// The tilt eases in both directions. Half a minute's worth of sixtieths is not needed: 30 frames
// reach the limit, 3 frames after release it is still between zero and the limit, and 30 more
// bring it to exactly 0, so the easing has to land on zero and not just approach it.
TEST_F(InputTest, HeldSteeringTiltsTheEmulatedPhone) {
    h.Key(SDL_SCANCODE_D, true);
    h.Frames(30);
    const Vec3 tilted = h.game().input().acceleration();
    EXPECT_NEAR(tilted.x, desktop::InputMapper::kMaxTilt, 1e-4f);
    EXPECT_NEAR(glm::length(tilted), 1, 1e-4f);  // still one g of gravity
    h.Key(SDL_SCANCODE_D, false);
    h.Frames(3);
    const float easing = h.game().input().acceleration().x;
    EXPECT_GT(easing, 0);
    EXPECT_LT(easing, desktop::InputMapper::kMaxTilt);
    h.Frames(30);
    EXPECT_EQ(h.game().input().acceleration().x, 0);
    EXPECT_NEAR(h.game().input().acceleration().y, -1, 1e-6f);
}

TEST_F(InputTest, EscapePAndFocusLossPauseTheRide) {
    h.Key(SDL_SCANCODE_ESCAPE, true);
    h.Key(SDL_SCANCODE_ESCAPE, false);
    h.Key(SDL_SCANCODE_P, true);
    h.Frames(1);
    EXPECT_TRUE(h.game().input().GetKey(Key::P));
    // Escape and P each count once, and Escape's release adds nothing, although all three events
    // fall in one frame.
    EXPECT_EQ(pauses, 2);
    // Losing focus lets go of what is held, so nothing steers on behind the pause.
    h.Key(SDL_SCANCODE_RIGHT, true);
    // This frame gets the steering under way while the window has focus; without it there would be
    // no steering for the focus loss to end with "SteerUp".
    h.Frames(1);
    h.WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    h.WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    h.Frames(1);
    // Two pauses from the keys and one from the focus loss; gaining focus adds none.
    EXPECT_EQ(pauses, 3);
    EXPECT_FALSE(h.game().input().GetKey(Key::Right));
    EXPECT_EQ(controls.calls.back(), "SteerUp");
}

TEST_F(InputTest, KeyDownLastsOneFrameEvenForATap) {
    // G is the key the promotion manager watches; a tap inside one frame still counts.
    bool seenDown = false;
    h.Key(SDL_SCANCODE_G, true);
    h.Key(SDL_SCANCODE_G, false);
    // The wrapper looks at the key while the frame is being drawn, then runs the hook it replaced.
    // That hook is captured by value before the assignment; captured by reference, the wrapper
    // would call itself without end.
    h.game().onRender = [&, render = h.game().onRender] {
        seenDown = h.game().input().GetKeyDown(Key::G);
        render();
    };
    h.Frames(1);
    EXPECT_TRUE(seenDown);
    h.Frames(1);
    EXPECT_FALSE(seenDown);
}

TEST_F(InputTest, TheMouseIsTouchZeroWithPhases) {
    // A reference to the live state, so each check below reads what the latest frame left there.
    const InputState& in = h.game().input();
    h.Mouse(true, {100, 200});
    h.Frames(1);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).fingerId, 0);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_NEAR(in.GetTouch(0).position.x, 100, 1);
    EXPECT_NEAR(in.GetTouch(0).position.y, 200, 1);  // origin bottom-left
    h.Frames(1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
    h.MouseMove({130, 180});
    h.Frames(1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
    // From (100, 200) to (130, 180) is 30 to the right and 20 down, and down is negative because y
    // grows upwards.
    EXPECT_NEAR(in.GetTouch(0).deltaPosition.x, 30, 1);
    EXPECT_NEAR(in.GetTouch(0).deltaPosition.y, -20, 1);
    h.Mouse(false, {130, 180});
    h.Frames(1);
    // A released touch stays in the list for one more frame with the phase Ended, so a reader that
    // polls once a frame can see it end; the next frame drops it.
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    h.Frames(1);
    EXPECT_EQ(in.touchCount(), 0);
}

TEST_F(InputTest, AGameControllerSteersWithItsStickAndDrivesWithItsTriggers) {
    // A virtual joystick needs no hardware. The call returns a device index, or a negative number
    // on failure.
    const int index = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    h.Frames(2);  // the controller arrives as an event
    // Setting a virtual axis takes an open joystick, so the test holds a handle of its own and
    // closes it before detaching the device.
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr);
    auto axis = [&](SDL_GameControllerAxis a, float v) {
        // Scales -1 to 1 onto the axis range: -1 becomes -32767, and 0.1 becomes 3276 once the
        // fraction is cut.
        SDL_JoystickSetVirtualAxis(stick, a, Sint16(v * 32767));
    };
    axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -1);  // triggers rest at the bottom of their range
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -1);
    axis(SDL_CONTROLLER_AXIS_LEFTX, 0.1f);  // inside the dead zone
    h.Frames(1);
    // Clears what connecting and settling at rest recorded, so the list holds just the two frames
    // that follow.
    controls.calls.clear();
    axis(SDL_CONTROLLER_AXIS_LEFTX, -1);
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1);
    h.Frames(1);
    axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -1);
    axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1);
    h.Frames(1);
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
    // The order within a frame matters to this comparison: steering comes first, then the
    // throttle, then the brake. The second frame lets go of the stick and the right trigger and
    // pulls the left one, giving the last three entries.
    const std::vector<std::string> expected{"Steer -1", "Throttle on", "SteerUp", "Throttle off",
                                            "Brake on"};
    EXPECT_EQ(controls.calls, expected);
}

TEST_F(InputTest, DeviceServicesOfTheDesktop) {
    DeviceServices& device = h.game().device();
    EXPECT_EQ(device.platform(), Platform::Desktop);
    EXPECT_EQ(device.screenWidth(), int(h.size().x));
    EXPECT_EQ(device.screenHeight(), int(h.size().y));
    EXPECT_EQ(h.size(), Vec2(1280, 720));
    std::vector<std::string> opened;
    // Stands in for the system's opener, so no browser starts. It returns true whatever it is
    // given, so the two refusals below are decided before it is called, and the list of opened
    // addresses confirms that.
    h.app().device().urlOpener = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    EXPECT_TRUE(device.OpenURL("https://example.org/app"));
    EXPECT_TRUE(device.OpenURL("market://details?id=a.b"));
    EXPECT_FALSE(device.OpenURL("file:///etc/passwd"));
    EXPECT_FALSE(device.OpenURL("javascript:alert(1)"));
    EXPECT_EQ(opened,
              (std::vector<std::string>{"https://example.org/app", "market://details?id=a.b"}));
    EXPECT_FALSE(h.app().quitRequested());
    // Quitting only leaves a request that the app reports; the test carries on and reads it.
    device.Quit();
    EXPECT_TRUE(h.app().quitRequested());
}

}  // namespace
}  // namespace ls::test
