// A ride asks for skill, in real headless rides of the real scenes: the throttle alone soon
// meets a car on every road, while the autopilot, which steers, rides on; traffic wanders in its
// lanes, wide vehicles to the lines, and changes lane often, signalling first; endless rides
// grow busier with distance; the time trial's gates can all be made at full throttle, so traffic,
// not the clock, ends a ride on the throttle alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "app/headless_ride.h"
#include "core/game.h"
#include "core/physics/collider.h"
#include "play/ride_status.h"
#include "ride/bike_controller.h"
#include "ride/input_system.h"
#include "support/game_content.h"
#include "world/lane_changes.h"
#include "world/lane_drift.h"
#include "world/traffic_car.h"
#include "world/traffic_density.h"
#include "world/vehicle_spawner.h"

namespace ls::app {
namespace {

using test::GameContent;

RideOptions Ride(int env, int mode, uint64_t seed, double seconds) {
    RideOptions o;
    o.env = env;
    o.mode = mode;
    o.seed = seed;
    o.seconds = seconds;
    return o;
}

// Steps the ride with a thumb on the throttle only, until it is over; the seconds from "GO !"
// to the crash or the end.
double HoldThrottleOnly(HeadlessRide& ride) {
    double go = -1, end = -1;
    while (!ride.Finished()) {
        if (InputSystem::Instance) InputSystem::Instance->Throttle(true);
        ride.Step();
        const BikeController* bike = BikeController::instance;
        const double now = ride.game().clock().time;
        if (go < 0 && bike && bike->timer) go = now;
        if (go >= 0 && end < 0 && bike && (!bike->enabled() || bike->stopUpdate)) end = now;
    }
    return (end >= 0 ? end : ride.game().clock().time) - go;
}

class RideSkillTest : public ::testing::TestWithParam<int> {};

// Holding the throttle without steering crashes into the traffic of the bike's own lane within
// half a minute, on a seed of each road.
TEST_P(RideSkillTest, TheThrottleAloneCrashesSoon) {
    HeadlessRide ride(Ride(GetParam(), 1, 3, 120), GameContent());
    const double riding = HoldThrottleOnly(ride);
    EXPECT_TRUE(play::ReadRideStatus().crashed);
    EXPECT_LT(riding, 30);
}

// The autopilot steers round the same traffic, wandering cars and lane changes and all.
TEST_P(RideSkillTest, TheAutopilotRidesOn) {
    RideOptions o = Ride(GetParam(), 1, 3, 90);
    o.autopilot = true;
    HeadlessRide ride(o, GameContent());
    ride.Run();
    EXPECT_FALSE(play::ReadRideStatus().crashed);
    EXPECT_GT(ride.Report().distance, 4000);
}

// The time trial's clock is fair: on an empty road, a rider who never lets go of the throttle
// makes every gate in time (no stretch is longer than a checkpoint's 20 s at the first bike's
// top speed), so it is the traffic, not a wall in the road, that ends a ride on the throttle
// alone, well within five minutes.
TEST_P(RideSkillTest, TheTimeTrialEndsInTrafficNotAtAWallInTheRoad) {
    RideOptions empty = Ride(GetParam(), 2, 3, 240);
    empty.noTraffic = true;
    {
        HeadlessRide ride(empty, GameContent());
        HoldThrottleOnly(ride);
        const play::RideStatus status = play::ReadRideStatus();
        EXPECT_NE(status.result, "failed") << "the clock ran out at full throttle on an empty road";
        EXPECT_GE(status.checkpoints, 10);
    }
    HeadlessRide ride(Ride(GetParam(), 2, 3, 300), GameContent());
    const double riding = HoldThrottleOnly(ride);
    const play::RideStatus status = play::ReadRideStatus();
    EXPECT_EQ(status.result, "failed");
    EXPECT_TRUE(status.crashed);
    EXPECT_LT(riding, 300);
}

INSTANTIATE_TEST_SUITE_P(Roads, RideSkillTest, ::testing::Values(0, 1, 2, 3));

// Three minutes of traffic on the four-lane city road, never crashing (contacts are soft here):
// every car keeps within its lane's middle and its wander, wide ones reach over the lines, and
// lane changes come often, each signalled before the car moves.
TEST(RideSkill, TrafficWandersItsLaneAndChangesLaneOftenWithASignal) {
    auto content = std::make_shared<scenes::SceneContent>(*GameContent());
    content->ride.deadVelocity = 1e9f;
    RideOptions o = Ride(0, 1, 5, 180);
    o.autopilot = true;
    HeadlessRide ride(o, content);
    Game& game = ride.game();
    const scenes::RoadDef& road = content->environments[0].road;
    std::vector<TrafficCar*> cars;
    std::map<const TrafficCar*, bool> wasChanging;
    std::map<const TrafficCar*, double> signalledAt;
    int changes = 0, signalled = 0, overLine = 0;
    double carSeconds = 0;
    const double dt = 1.0 / o.fps;
    while (!ride.Finished()) {
        ride.Step();
        if (game.clock().time < 10) continue;
        cars.clear();
        game.FindObjectsOfType(cars);
        for (TrafficCar* car : cars) {
            if (!car->object().activeInHierarchy()) {
                wasChanging[car] = false;
                continue;
            }
            carSeconds += dt;
            const auto* changer = car->object().GetComponent<LaneChanges>();
            const auto* drift = car->object().GetComponent<LaneDrift>();
            ASSERT_TRUE(changer && drift) << car->object().name();
            if (changer->pending != 0) signalledAt[car] = game.clock().time;
            const bool changing = car->ChangingLane();
            if (changing && !wasChanging[car]) {
                ++changes;
                if (signalledAt.contains(car) && game.clock().time - signalledAt[car] < 0.2)
                    ++signalled;
            }
            wasChanging[car] = changing;
            const float x = car->transform().position().x;
            if (changing || x < road.laneLeft() || x > road.laneRight())
                continue;  // crossing, or on the shoulder
            const float lane = std::floor((x - road.laneLeft()) / road.laneWidth);
            const float off = x - (road.laneLeft() + road.laneWidth * (lane + 0.5f));
            ASSERT_LE(std::abs(off), drift->reach + 0.1f)
                << car->object().name() << " strayed in its lane";
            const float halfWidth = car->object().GetComponent<BoxCollider>()->size().x / 2;
            if (std::abs(off) + halfWidth > road.laneWidth / 2) ++overLine;
        }
    }
    ASSERT_FALSE(play::ReadRideStatus().crashed);
    // A lane change a car every 10 s or so; most after a signal (the first is the car's own).
    EXPECT_GT(changes, carSeconds / 15) << carSeconds << " car-seconds";
    EXPECT_GT(signalled, changes / 2);
    EXPECT_GT(overLine, 0) << "no wide vehicle reached a line";
}

// The further an endless ride goes, the shorter the spawner's waits; a mission keeps its own.
TEST(RideSkill, EndlessRidesGrowBusierWithDistanceAndMissionsDoNot) {
    for (const int mode : {1, 0}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        RideOptions o = Ride(2, mode, 3, 80);
        o.autopilot = true;
        HeadlessRide ride(o, GameContent());
        const auto* spawner = ride.game().FindObjectOfType<VehicleSpawner>();
        ASSERT_NE(spawner, nullptr);
        const float startMax = spawner->maxSpawnTime;
        float least = startMax;
        while (!ride.Finished()) {
            ride.Step();
            least = std::min(least, spawner->maxSpawnTime);
        }
        ASSERT_GT(BikeController::instance->distanceTravelled, 1400);
        if (mode == 1) {
            ASSERT_FALSE(play::ReadRideStatus().crashed);
            EXPECT_LT(least, 0.75f * startMax);
        } else {
            EXPECT_EQ(least, startMax);
        }
    }
}

}  // namespace
}  // namespace ls::app
