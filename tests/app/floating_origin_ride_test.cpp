// Endless rides kept near the world's origin: a ride that re-centres matches one that never does,
// and a ride far out rides like one near the origin, where without re-centring it would not.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/headless_ride.h"
#include "core/game.h"
#include "core/render_components.h"
#include "core/scene_object.h"
#include "ride/bike_controller.h"
#include "support/game_content.h"

namespace ls::app {
namespace {

using test::GameContent;

play::RideOptions Endless(double seconds, bool traffic, uint64_t seed = 3) {
    play::RideOptions o;
    o.mode = 1;
    o.seconds = seconds;
    o.seed = seed;
    o.autopilot = true;
    o.noTraffic = !traffic;
    return o;
}

SceneObject& CameraOf(HeadlessRide& ride) { return ride.game().FindObjectOfType<Camera>()->object(); }

// A ride frame by frame: the bike's z in the world that never moved, and where the camera sees it.
struct Trace {
    std::vector<double> z;
    std::vector<Vec3> view;
    RideReport report;
    uint64_t shifts = 0;
};

// Traffic that keeps to the middle of its lanes and changes lane once at most, with the bike
// started on a lane line: a thumb on the throttle alone rides past it all.
std::shared_ptr<const scenes::SceneContent> TrafficThatLeavesTheLinesFree() {
    auto content = std::make_shared<scenes::SceneContent>(*GameContent());
    content->ride.bikeX = 0;
    content->traffic.changeEvery.reset();
    content->traffic.driftSpeed = 0;
    content->traffic.densityDistance = 0;
    // The view's rise over tall traffic lets go when a roof passes the camera: a tie of the
    // same kind, which moves the view by a few centimetres for a second after it.
    content->ride.riseMax = 0;
    return content;
}

// Three minutes in traffic with the throttle held on a lane line that the traffic leaves free.
// Without the autopilot's choices, rides whose rounding differs stay alike: the rides only part
// where a tie falls the other way (a car reaching the recycling volume a frame later, so the pool
// hands out another copy), which this seed's three minutes do not meet.
Trace RideAndTrace(double shiftDistance) {
    play::RideOptions o = Endless(180, true, 4);
    o.autopilot = false;
    HeadlessRide ride(o, TrafficThatLeavesTheLinesFree());
    ride.game().origin().SetShiftDistance(shiftDistance);
    Trace t;
    while (!ride.Finished()) {
        ride.Step();
        BikeController* bike = BikeController::instance;
        bike->isThrottle = true;
        const Vec3 at = bike->transform().position();
        t.z.push_back(static_cast<double>(at.z) - ride.game().origin().shifted());
        t.view.push_back(at - CameraOf(ride).transform().position());
    }
    t.report = ride.Report();
    t.shifts = ride.game().origin().shiftCount();
    return t;
}

TEST(FloatingOriginRide, ARideThatReCentresMatchesOneThatNeverDoes) {
    // One ride moves the world back every 512 m, the other never.
    const Trace moved = RideAndTrace(512);
    const Trace still = RideAndTrace(FloatingOrigin::kNever);
    EXPECT_GT(moved.shifts, 15u);
    EXPECT_EQ(still.shifts, 0u);
    ASSERT_EQ(moved.z.size(), still.z.size());
    double worstZ = 0, worstView = 0;
    for (size_t i = 0; i < moved.z.size(); ++i) {
        worstZ = std::max(worstZ, std::abs(moved.z[i] - still.z[i]));
        worstView = std::max(worstView, static_cast<double>(glm::length(moved.view[i] - still.view[i])));
    }
    EXPECT_LT(worstZ, 0.5);
    EXPECT_LT(worstView, 0.01);  // nothing the player sees jumps at a shift
    const RideReport& a = moved.report;
    const RideReport& b = still.report;
    EXPECT_GT(b.passes, 20);
    EXPECT_EQ(a.passes, b.passes);
    EXPECT_EQ(a.crashed, b.crashed);
    EXPECT_EQ(a.result, b.result);
    EXPECT_NEAR(a.distance, b.distance, 0.5);
}

// A ride whose world starts 2^20 m (1,049 km) out along z, where a float's step is 1/8 m.
struct FarRide {
    explicit FarRide(double shiftDistance) : ride(Endless(90, false), GameContent()) {
        ride.game().origin().SetShiftDistance(shiftDistance);
        ride.Step();  // the pools make their copies on start, at their own places
        ride.game().origin().Shift(kFarOut);
        ride.Run();
    }
    static constexpr float kFarOut = 1048576;
    HeadlessRide ride;
};

TEST(FloatingOriginRide, FarFromTheOriginTheBikeRidesAsNearIt) {
    HeadlessRide near(Endless(90, false), GameContent());
    const RideReport atHome = near.Run();
    ASSERT_GT(atHome.speed, 70);  // the autopilot holds the throttle on an empty road

    const FarRide far(FloatingOrigin::kDefaultShiftDistance);
    const RideReport out = const_cast<HeadlessRide&>(far.ride).Report();
    EXPECT_NEAR(out.speed, atHome.speed, 0.01);
    EXPECT_NEAR(out.topSpeed, atHome.topSpeed, 0.01);
    EXPECT_NEAR(out.distance, atHome.distance, 0.5);

    // The same ride left out there: its positions move in eighths of a metre, and speed and
    // distance come out measurably wrong (75.000 m/s and 50 m short in 90 s): what the
    // re-centring is for.
    const FarRide stuck(FloatingOrigin::kNever);
    const RideReport wrong = const_cast<HeadlessRide&>(stuck.ride).Report();
    EXPECT_GT(std::abs(wrong.topSpeed - atHome.topSpeed) + std::abs(wrong.distance - atHome.distance), 5);
}

TEST(FloatingOriginRide, DistanceCountsOnPastWhatAFloatHolds) {
    HeadlessRide ride(Endless(30, false), GameContent());
    ride.Run();
    BikeController* bike = ride.game().FindObjectOfType<BikeController>();
    ASSERT_NE(bike, nullptr);
    // 20,000 km ridden: a float there holds whole steps of 2 m, more than a frame's ride.
    bike->distanceTravelled = 2e7;
    for (int i = 0; i < 600; ++i) ride.Step();
    EXPECT_NEAR(bike->distanceTravelled - 2e7, 10 * bike->currentSpeed, 0.05 * 10 * bike->currentSpeed);
}

}  // namespace
}  // namespace ls::app
