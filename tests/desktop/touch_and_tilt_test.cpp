// A phone's inputs in the window, as SDL delivers them: several fingers at once on the ride's
// buttons (SDL_FINGERDOWN / MOTION / UP), and the accelerometer's readings (SDL_SENSORUPDATE)
// steering a ride in tilt steering, with the readings turned with the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/keys.h"
#include "core/scene_object.h"
#include "desktop/desktop_harness.h"
#include "platform/sdl/accelerometer.h"
#include "platform/sdl/ride_bindings.h"
#include "platform/sdl/ui_layout.h"
#include "ride/bike_controller.h"
#include "ride/input_system.h"
#include "scenes/game_scenes.h"

namespace ls::test {
namespace {

using desktop::ScreenTurn;

class PhoneInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!h.ok()) GTEST_SKIP() << h.error();
        h.app().bindings = desktop::GameRideBindings();
        scenes::RegisterGameScenes(h.game());
    }
    // The first environment's endless ride, past its countdown.
    void Ride(int steerMode) {
        Game& g = h.game();
        g.store().SetInt(keys::kSteerMode, steerMode);
        g.store().SetInt(keys::kThrottleMode, 1);
        g.store().SetInt(keys::kCurrentMode, 1);
        g.store().SetInt(keys::kCurrentLevel, 0);
        g.LoadSceneNow(scenes::RideScene(0));
        h.Frames(50, 0.1);
        ASSERT_NE(BikeController::instance, nullptr);
        ASSERT_TRUE(BikeController::instance->timer) << "the ride has not begun";
    }
    // The centre of the shown button called `name`, in window pixels.
    Vec2 At(const char* name) {
        std::vector<desktop::UiElement> layout;
        desktop::LayoutUi(h.game(), h.size(), layout);
        for (const desktop::UiElement& e : layout)
            if (e.object->name() == name && e.object->GetComponent<Button>())
                return e.rect.center();
        ADD_FAILURE() << "no shown " << name;
        return {-1, -1};
    }
    // A finger event at a pixel (origin bottom-left); outside the window is allowed.
    void Finger(Uint32 type, SDL_FingerID id, Vec2 p) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = p.x / h.size().x;
        e.tfinger.y = 1 - p.y / h.size().y;
        e.tfinger.pressure = type == SDL_FINGERUP ? 0 : 1;
        SDL_PushEvent(&e);
    }
    BikeController& bike() { return *BikeController::instance; }
    DesktopHarness h{DesktopHarness::SmallWindowOptions()};
};

// One thumb on a steering button, the other on GAS or BRAKE: both hold, and each lets go alone.
TEST_F(PhoneInputTest, OneThumbSteersWhileTheOtherHoldsAPedal) {
    struct Case {
        const char* steer;
        float side;
        const char* pedal;
        bool BikeController::*held;
    };
    const Case cases[] = {{"SteerLeft", -1, "ThrottleRight", &BikeController::isThrottle},
                          {"SteerRight", 1, "ThrottleRight", &BikeController::isThrottle},
                          {"SteerLeft", -1, "Brake", &BikeController::isBrake},
                          {"SteerRight", 1, "Brake", &BikeController::isBrake}};
    Ride(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.steer) + " with " + c.pedal);
        const Vec2 steer = At(c.steer), pedal = At(c.pedal);
        Finger(SDL_FINGERDOWN, 1, steer);
        Finger(SDL_FINGERDOWN, 2, pedal);
        h.Frames(20);
        EXPECT_GT(bike().steerInput * c.side, 0.2f);
        EXPECT_TRUE(bike().*c.held);
        Finger(SDL_FINGERUP, 1, steer);  // the steering thumb lifts; the pedal stays held
        h.Frames(2);
        EXPECT_EQ(bike().steerInput, 0);
        EXPECT_TRUE(bike().*c.held);
        Finger(SDL_FINGERDOWN, 1, steer);  // and steers again while the pedal is held
        h.Frames(5);
        EXPECT_GT(bike().steerInput * c.side, 0.05f);
        Finger(SDL_FINGERUP, 2, pedal);
        h.Frames(2);
        EXPECT_FALSE(bike().*c.held);
        EXPECT_GT(bike().steerInput * c.side, 0.05f) << "the steering thumb is still down";
        Finger(SDL_FINGERUP, 1, steer);
        h.Frames(2);
        EXPECT_EQ(bike().steerInput, 0);
    }
}

// A finger lets its button go when it slides off it, when it leaves the window, and when it is
// lifted outside the window; it does not take the button back by sliding onto it again.
TEST_F(PhoneInputTest, AFingerOffItsButtonLetsItGo) {
    Ride(0);
    const Vec2 gas = At("ThrottleRight");
    const Vec2 middle = h.size() * 0.5f;
    const Vec2 outside{h.size().x * 1.2f, gas.y};
    struct Case {
        const char* name;
        std::vector<Vec2> moves;  // where the finger slides, in order, after going down on GAS
        Vec2 lift;
    };
    const Case cases[] = {{"slides off to the road", {middle}, middle},
                          {"slides off and back", {middle, gas}, gas},
                          {"slides out of the window", {outside}, outside},
                          {"is lifted outside the window", {}, outside}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Finger(SDL_FINGERDOWN, 7, gas);
        h.Frames(3);
        ASSERT_TRUE(bike().isThrottle);
        for (const Vec2 p : c.moves) {
            Finger(SDL_FINGERMOTION, 7, p);
            h.Frames(2);
            EXPECT_FALSE(bike().isThrottle) << "still held at " << p.x << ", " << p.y;
        }
        Finger(SDL_FINGERUP, 7, c.lift);
        h.Frames(2);
        EXPECT_FALSE(bike().isThrottle);
    }
    // A finger that stays on its button keeps it however it moves on it.
    Finger(SDL_FINGERDOWN, 8, gas);
    Finger(SDL_FINGERMOTION, 8, gas + Vec2{5, -5});
    h.Frames(3);
    EXPECT_TRUE(bike().isThrottle);
    Finger(SDL_FINGERUP, 8, gas + Vec2{5, -5});
    h.Frames(2);
    EXPECT_FALSE(bike().isThrottle);
}

// Readings as the sensor gives them (m/s², the device's own axes, the push that holds it up)
// for the four ways the picture can be turned: the game reads the same tilt of the screen.
TEST(AccelerometerReadings, TurnWithTheScreen) {
    const float g = SDL_STANDARD_GRAVITY;
    struct Case {
        ScreenTurn turn;
        Vec3 reading;  // a phone tilted 0.6 g to the right of its picture
    };
    const Case cases[] = {{ScreenTurn::Natural, {-0.6f * g, 0.8f * g, 0}},
                          {ScreenTurn::Left, {0.8f * g, 0.6f * g, 0}},
                          {ScreenTurn::Right, {-0.8f * g, -0.6f * g, 0}},
                          {ScreenTurn::UpsideDown, {0.6f * g, -0.8f * g, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.turn));
        const Vec3 game = desktop::GameAcceleration(c.reading, c.turn);
        EXPECT_NEAR(game.x, 0.6f, 1e-5f);
        EXPECT_NEAR(game.y, -0.8f, 1e-5f);
        const Vec3 back = desktop::DeviceReading(game, c.turn);
        EXPECT_NEAR(glm::length(back - c.reading), 0, 1e-4f);
    }
    // Lying flat on its back, face up: gravity pulls into the screen.
    EXPECT_NEAR(desktop::GameAcceleration({0, 0, g}, ScreenTurn::Left).z, -1, 1e-6f);
}

// Tilt steering from readings in SDL's event queue, the way a phone's sensor delivers them:
// below the dead zone nothing steers, above it the tilt steers in proportion.
TEST_F(PhoneInputTest, TheAccelerometerSteersARideInTiltSteering) {
    Ride(1);
    struct Case {
        float tilt, steer;  // g; the bike's steering input
    };
    const Case cases[] = {{0.04f, 0}, {0.05f, 0.0125f}, {-0.3f, -0.075f}, {0.5f, 0.125f}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tilt);
        desktop::PushAccelerometerReading(desktop::DeviceReading(
            desktop::TiltedAcceleration(c.tilt), desktop::CurrentScreenTurn()));
        h.Frames(1);
        EXPECT_NEAR(h.game().input().acceleration().x, c.tilt, 1e-5f);
        EXPECT_NEAR(bike().steerInput, c.steer, 1e-5f);
        h.Frames(3);  // the reading holds until the next one
        EXPECT_NEAR(bike().steerInput, c.steer, 1e-5f);
    }
    // Once the sensor speaks, the keys no longer tilt the phone.
    h.Key(SDL_SCANCODE_RIGHT, true);
    h.Frames(10);
    EXPECT_NEAR(h.game().input().acceleration().x, 0, 1e-6f);
    h.Key(SDL_SCANCODE_RIGHT, false);
    h.Frames(1);
}

}  // namespace
}  // namespace ls::test
