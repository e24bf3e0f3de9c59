// The speed and crash effects in real rides with the autopilot: speed streaks only above their
// speed, tyre marks only under hard braking, sparks, debris and a tumbling bike at a crash, all
// gone again after it; and the effects never change the ride.
#include <gtest/gtest.h>

#include <cmath>

#include "app/headless_ride.h"
#include "core/game.h"
#include "ride/bike_controller.h"
#include "ride/bike_factory.h"
#include "ride/input_system.h"
#include "support/frame_rate.h"
#include "support/game_content.h"
#include "world/collision_controller.h"
#include "world/ride_effects.h"

namespace ls::app {
namespace {

using test::kFrame;

RideOptions EndlessRide(uint64_t seed, double seconds) {
    RideOptions options;
    options.mode = 1;
    options.env = 0;
    options.seed = seed;
    options.autopilot = true;
    options.seconds = seconds;
    return options;
}

// Frames of the game alone: the autopilot's hands off the controls.
void FramesByHand(HeadlessRide& ride, double seconds) {
    for (long i = 0, n = std::lround(seconds / kFrame); i < n; ++i) ride.game().Frame(kFrame);
}

int StreaksShown(const RideEffects& fx) {
    int n = 0;
    for (const Ref<SceneObject>& s : fx.streaks)
        if (const auto* r = s ? s->GetComponent<MeshRenderer>() : nullptr; r && r->enabled) ++n;
    return n;
}

TEST(RideEffectsInARide, SpeedStreaksShowOnlyAboveTheirSpeed) {
    HeadlessRide ride(EndlessRide(5, 30), test::GameContent());
    RideEffects* fx = ride.game().FindObjectOfType<RideEffects>();
    ASSERT_NE(fx, nullptr);
    ASSERT_FALSE(fx->streaks.empty());
    int slowFrames = 0, fastFrames = 0;
    for (int frame = 0; frame < 30 * 60 && !ride.Finished(); ++frame) {
        ride.Step();
        const BikeController* bike = BikeController::instance;
        if (!bike || frame < 10) continue;  // the first frames draw the pools out of sight
        if (bike->currentSpeed < fx->streaksFrom) {
            ++slowFrames;
            EXPECT_EQ(StreaksShown(*fx), 0) << "at " << bike->currentSpeed << " m/s";
            EXPECT_EQ(fx->streakAmount, 0.0f);
        } else if (bike->currentSpeed > fx->streaksFrom + 5) {
            ++fastFrames;
            EXPECT_GT(StreaksShown(*fx), 0) << "at " << bike->currentSpeed << " m/s";
            EXPECT_GT(fx->streakAmount, 0.0f);
        }
    }
    EXPECT_GT(slowFrames, 60);
    EXPECT_GT(fastFrames, 60);
}

TEST(RideEffectsInARide, TyreMarksOnlyUnderHardBraking) {
    HeadlessRide ride(EndlessRide(5, 60), test::GameContent());
    RideEffects* fx = ride.game().FindObjectOfType<RideEffects>();
    ASSERT_NE(fx, nullptr);
    ASSERT_FALSE(fx->marks.empty());
    for (int frame = 0; frame < 8 * 60; ++frame) ride.Step();  // the autopilot under way
    InputSystem* input = InputSystem::Instance;
    ASSERT_NE(input, nullptr);
    BikeController* bike = BikeController::instance;
    ASSERT_GT(bike->currentSpeed, fx->hardBrakeSpeed + 5);
    const int before = fx->marksShown();
    // Off the throttle and hard on the brake at speed: marks, on the road behind the bike.
    input->Throttle(false);
    input->Brake(true);
    FramesByHand(ride, 0.5);
    input->Brake(false);
    const int laid = fx->marksShown();
    EXPECT_GT(laid, before);
    for (const Ref<SceneObject>& mark : fx->marks) {
        const auto* r = mark->GetComponent<MeshRenderer>();
        if (!r->enabled) continue;
        EXPECT_NEAR(mark->transform().position().y, 0.05f, 0.01f);
        EXPECT_LT(mark->transform().position().z, bike->transform().position().z);
    }
    // Braking that is not hard (the bike slower than the marks' speed) lays none.
    FramesByHand(ride, 1);
    fx->hardBrakeSpeed = bike->currentSpeed + 50;
    input->Brake(true);
    FramesByHand(ride, 0.5);
    input->Brake(false);
    EXPECT_EQ(fx->marksShown(), laid);
}

TEST(RideEffectsInARide, ACrashThrowsSparksAndDebrisTumblesTheBikeAndThenClears) {
    HeadlessRide ride(EndlessRide(5, 60), test::GameContent());
    RideEffects* fx = ride.game().FindObjectOfType<RideEffects>();
    ASSERT_NE(fx, nullptr);
    FramesByHand(ride, 6);
    EXPECT_EQ(fx->sparksShown(), 0);
    SceneObject& bike = BikeController::instance->object();
    SceneObject* body = bike.Find(kBikeBodyName);
    ASSERT_NE(body, nullptr);
    const Quat upright = body->transform().localRotation();
    bike.GetComponent<CollisionController>()->Crash();
    FramesByHand(ride, 0.1);
    EXPECT_GT(fx->sparksShown(), static_cast<int>(fx->sparks.size()) / 2);
    FramesByHand(ride, 0.5);
    // Down on its side: the body's up axis is well off the vertical.
    const Vec3 up = body->transform().localRotation() * Vec3{0, 1, 0};
    const Vec3 before = upright * Vec3{0, 1, 0};
    EXPECT_LT(glm::dot(up, before), 0.5f) << "the bike lies over";
    FramesByHand(ride, fx->crashTime + 0.5);
    EXPECT_EQ(fx->sparksShown(), 0) << "every spark and piece of debris has gone";
}

TEST(RideEffectsInARide, NeverChangeTheRide) {
    // One ride after the other: the game's single instances belong to one ride at a time.
    auto rideWithEffects = [](bool effects) {
        HeadlessRide ride(EndlessRide(13, 40), test::GameContent());
        RideEffects* fx = ride.game().FindObjectOfType<RideEffects>();
        EXPECT_NE(fx, nullptr);
        if (fx && !effects) fx->SetEnabled(false);
        ride.Run();
        EXPECT_EQ(fx && fx->enabled() && fx->streakAmount > 0, effects) << "the effects showed as asked";
        return ride.Report();
    };
    const RideReport with = rideWithEffects(true), without = rideWithEffects(false);
    EXPECT_GT(with.distance, 1000);
    EXPECT_EQ(with.ToJson(), without.ToJson());
}

}  // namespace
}  // namespace ls::app
