// The ride's feel, measured in real headless rides of the real scenes: how the bike speeds
// up, coasts and changes lane, how fast traffic cruises, and that a long ride does not pile up
// objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "app/headless_ride.h"
#include "core/game.h"
#include "core/keys.h"
#include "core/physics/rigid_body.h"
#include "ride/bike_controller.h"
#include "ride/input_system.h"
#include "world/traffic_car.h"
#include "support/game_content.h"

namespace ls::app {
namespace {

using test::GameContent;

RideOptions Endless(int bike = 0, int env = 0) {
    RideOptions o;
    o.mode = 1;
    o.bike = bike;
    o.env = env;
    o.seconds = 3600;
    return o;
}

// A ride with traffic switched off, for measuring the bike alone.
struct EmptyRoad {
    explicit EmptyRoad(RideOptions options) : ride(options, GameContent()) {
        // The store's drive-type switch: the spawner leaves, and with it the traffic.
        ride.game().store().SetInt(keys::kSelectedDriveType, 2);
        ride.game().LoadSceneNow(ride.game().activeSceneIndex());
    }
    double Now() { return ride.game().clock().time; }
    BikeController& Bike() { return *BikeController::instance; }
    // Steps until the bike's "GO !", then returns the time.
    double UntilGo(const std::function<void()>& thumbs = {}) {
        while (!BikeController::instance || !Bike().timer) Frame(thumbs);
        return Now();
    }
    void Frame(const std::function<void()>& thumbs) {
        if (thumbs && InputSystem::Instance) thumbs();
        ride.Step();
    }
    void For(double seconds, const std::function<void()>& thumbs) {
        const double end = Now() + seconds;
        while (Now() < end) Frame(thumbs);
    }
    HeadlessRide ride;
};

void HoldThrottle() { InputSystem::Instance->Throttle(true); }

// Throttle held from the countdown: every bike passes the close-pass speed within about six
// seconds of "GO !" and tops out between 70 and 100 m/s.
TEST(RideTuning, ThrottleReachesPassSpeedSoonAndTopsOutInRange) {
    for (int bike = 0; bike < kBikeCount; ++bike) {
        SCOPED_TRACE("bike " + std::to_string(bike));
        EmptyRoad road(Endless(bike));
        const double go = road.UntilGo(HoldThrottle);
        double reached = -1;
        while (road.Now() < go + 15 && reached < 0) {
            road.Frame(HoldThrottle);
            if (road.Bike().currentSpeed >= 43) reached = road.Now() - go;
        }
        EXPECT_GT(reached, 0);
        EXPECT_LE(reached, 6.5);
        road.For(40, HoldThrottle);
        float top = 0;
        for (int i = 0; i < 300; ++i) {
            road.Frame(HoldThrottle);
            top = std::max(top, road.Bike().currentSpeed);
        }
        EXPECT_GE(top, 70);
        EXPECT_LE(top, 100);
    }
}

// Left alone the bike is still pushed forward, but settles well below the pass speed.
TEST(RideTuning, CoastingSettlesWellBelowPassSpeed) {
    for (const int bike : {0, kBikeCount - 1}) {
        SCOPED_TRACE("bike " + std::to_string(bike));
        EmptyRoad road(Endless(bike));
        road.UntilGo();
        road.For(40, {});
        EXPECT_GT(road.Bike().currentSpeed, 5);
        EXPECT_LT(road.Bike().currentSpeed, 30);
    }
}

// Holding a steering button from straight carries the bike across a 4 m lane in about half a
// second, at riding speed.
TEST(RideTuning, ButtonSteeringCrossesALaneInAboutHalfASecond) {
    EmptyRoad road(Endless());
    road.UntilGo(HoldThrottle);
    road.For(12, HoldThrottle);
    const double from = road.Now();
    const float x0 = road.Bike().transform().position().x;
    while (road.Bike().transform().position().x < x0 + 4 && road.Now() < from + 3)
        road.Frame([] {
            InputSystem::Instance->Throttle(true);
            InputSystem::Instance->Steer(1);
        });
    const double took = road.Now() - from;
    EXPECT_GE(took, 0.35);
    EXPECT_LE(took, 0.65);
}

// Letting go of a steering button, the bike stops sliding sideways within a second or so,
// so a rider does not have to counter-steer after every lane change.
TEST(RideTuning, SidewaysSlideDiesSoonAfterReleasingTheButton) {
    EmptyRoad road(Endless());
    road.UntilGo(HoldThrottle);
    road.For(12, HoldThrottle);
    road.For(0.4, [] {
        InputSystem::Instance->Throttle(true);
        InputSystem::Instance->Steer(1);
    });
    InputSystem::Instance->SteerUp();
    const double released = road.Now();
    const RigidBody& body = *road.Bike().object().GetComponent<RigidBody>();
    EXPECT_GT(body.velocity().x, 2) << "the press moved the bike sideways";
    while (std::abs(body.velocity().x) > 0.5f && road.Now() < released + 5) road.Frame(HoldThrottle);
    EXPECT_LE(road.Now() - released, 1.5);
}

// Cars on a clear road cruise between 15 and 35 m/s.
TEST(RideTuning, TrafficCruisesBetween15And35) {
    HeadlessRide ride(Endless(), GameContent());
    std::vector<SceneObject*> cars;
    std::map<const SceneObject*, double> since;  // when each car on the road came on
    int samples = 0;
    while (ride.game().clock().time < 120) {
        ride.Step();
        const double now = ride.game().clock().time;
        cars.clear();
        ride.game().FindAllWithTag("Traffic Car", cars);
        std::erase_if(since, [&](const auto& entry) { return std::ranges::find(cars, entry.first) == cars.end(); });
        for (SceneObject* car : cars) {
            since.try_emplace(car, now);
            // Easing off behind something starts the wait again.
            if (const auto* driver = car->GetComponent<TrafficCar>(); driver && driver->moveSpeed != driver->startSpeed)
                since[car] = now;
        }
        if (ride.game().clock().frameCount % 30 != 0) continue;
        for (SceneObject* car : cars) {
            const auto* driver = car->GetComponent<TrafficCar>();
            const auto* body = car->GetComponent<RigidBody>();
            // Cruising: nothing ahead, and long enough on the road to be up to speed.
            if (!driver || !body || now - since[car] < 6) continue;
            const float v = body->velocity().z;
            ++samples;
            EXPECT_GE(v, 15) << car->name();
            EXPECT_LE(v, 35) << car->name();
        }
    }
    EXPECT_GT(samples, 100);
}

// Twenty minutes of riding: recycling, removal and popups keep the live objects bounded.
TEST(RideTuning, LiveObjectsStayBoundedOverALongRide) {
    // Contacts never crash here, so the ride goes on for the whole time.
    auto content = std::make_shared<scenes::SceneContent>(*GameContent());
    content->ride.deadVelocity = 1e9f;
    RideOptions options = Endless();
    options.autopilot = true;
    options.seconds = 20 * 60;
    options.fps = 30;  // half the frames: the same ride for this purpose, in half the time
    HeadlessRide ride(options, content);
    size_t settled = 0, most = 0;
    while (!ride.Finished()) {
        ride.Step();
        const double t = ride.game().clock().time;
        if (ride.game().clock().frameCount % 60 != 0) continue;
        const size_t live = ride.game().liveObjectCount();
        if (t < 120) settled = std::max(settled, live);
        else most = std::max(most, live);
    }
    const RideReport report = ride.Report();
    EXPECT_GT(report.passes, 200);
    EXPECT_GT(settled, 0u);
    // Popups come and go; nothing else is made while riding.
    EXPECT_LE(most, settled + 40);
}

}  // namespace
}  // namespace ls::app
