// The ride's feel, measured in real headless rides of the real scenes: how the bike speeds
// up, coasts and changes lane, how fast traffic cruises, and that a long ride does not pile up
// objects.
#include <gtest/gtest.h>

#include <cstdint>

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
    explicit EmptyRoad(RideOptions options, std::shared_ptr<const scenes::SceneContent> content = GameContent())
        : ride(options, std::move(content)) {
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
    float X() { return Bike().transform().position().x; }
    const RigidBody& Body() { return *Bike().object().GetComponent<RigidBody>(); }
    // A crash switches the controller off and freezes the body.
    bool Crashed() { return !Bike().enabled() || Body().isKinematic(); }
    HeadlessRide ride;
};

void HoldThrottle() { InputSystem::Instance->Throttle(true); }
void SteerRight() {
    InputSystem::Instance->Throttle(true);
    InputSystem::Instance->Steer(1);
}

// A road so wide that no slide measured here can reach a barrier.
std::shared_ptr<const scenes::SceneContent> WideRoad() {
    auto content = std::make_shared<scenes::SceneContent>(*GameContent());
    for (auto& env : content->environments) env.road.lanes = 24;
    content->ride.bikeX = 0;
    return content;
}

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

// Letting go of a steering button, the sideways slide dies within about 0.3 s, so a rider
// does not have to counter-steer after every lane change. Measured on a road so wide that the
// bike never meets a barrier: a crash would freeze it and pass for a slide that died.
TEST(RideTuning, SidewaysSlideDiesSoonAfterReleasingTheButton) {
    EmptyRoad road(Endless(), WideRoad());
    road.UntilGo(HoldThrottle);
    road.For(12, HoldThrottle);
    road.For(0.4, SteerRight);
    InputSystem::Instance->SteerUp();
    const double released = road.Now();
    EXPECT_GT(road.Body().velocity().x, 2) << "the press moved the bike sideways";
    while (std::abs(road.Body().velocity().x) > 0.5f && road.Now() < released + 5) road.Frame(HoldThrottle);
    EXPECT_LE(road.Now() - released, 0.35);
    road.For(1, HoldThrottle);
    EXPECT_FALSE(road.Crashed());
    EXPECT_GT(road.Bike().currentSpeed, 43);
}

// A short tap of a steering button nudges the bike within its lane: all of the movement it
// causes, slide included, stays well under one 4 m lane.
TEST(RideTuning, ShortTapMovesTheBikeWellUnderOneLane) {
    EmptyRoad road(Endless(), WideRoad());
    road.UntilGo(HoldThrottle);
    road.For(12, HoldThrottle);
    const float x0 = road.X();
    road.For(0.1, SteerRight);
    InputSystem::Instance->SteerUp();
    road.For(2, HoldThrottle);
    EXPECT_GT(road.X() - x0, 0.05f) << "the tap steered";
    EXPECT_LT(road.X() - x0, 1.0f);
    EXPECT_FALSE(road.Crashed());
}

// From cruise (throttle released for a while), holding the throttle reaches top speed within
// about eight seconds.
TEST(RideTuning, ThrottleFromCruiseReachesTopSpeedWithinEightSeconds) {
    for (const int bike : {0, kBikeCount - 1}) {
        SCOPED_TRACE("bike " + std::to_string(bike));
        EmptyRoad road(Endless(bike));
        road.UntilGo();
        road.For(20, {});
        const double pressed = road.Now();
        std::vector<std::pair<double, float>> speeds;
        while (road.Now() < pressed + 30) {
            road.Frame(HoldThrottle);
            speeds.emplace_back(road.Now() - pressed, road.Bike().currentSpeed);
        }
        const float top = speeds.back().second;
        const auto reached = std::ranges::find_if(speeds, [&](const auto& s) { return s.second >= top - 1.5f; });
        EXPECT_LE(reached->first, 8.0);
    }
}

// Braking and then holding the throttle again: the bike stops losing speed within half a
// second, whether the brake was a dab or a long squeeze.
TEST(RideTuning, ThrottleAnswersWithinHalfASecondAfterBraking) {
    for (const int bike : {0, kBikeCount - 1})
        for (const double brake : {0.5, 1.0, 2.0}) {
            SCOPED_TRACE("bike " + std::to_string(bike) + ", brake " + std::to_string(brake) + " s");
            EmptyRoad road(Endless(bike));
            road.UntilGo(HoldThrottle);
            road.For(15, HoldThrottle);
            road.For(brake, [] {
                InputSystem::Instance->Throttle(false);
                InputSystem::Instance->Brake(true);
            });
            InputSystem::Instance->Brake(false);
            const double pressed = road.Now();
            float slowest = road.Bike().currentSpeed;
            double slowestAt = 0;
            while (road.Now() < pressed + 3) {
                road.Frame(HoldThrottle);
                if (road.Bike().currentSpeed < slowest) {
                    slowest = road.Bike().currentSpeed;
                    slowestAt = road.Now() - pressed;
                }
            }
            EXPECT_LE(slowestAt, 0.5);
            EXPECT_GT(road.Bike().currentSpeed, slowest + 5) << "and then it climbs";
        }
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

// Five minutes of riding: recycling, removal and popups keep the live objects bounded. The
// fewest live objects of a late minute against those of an early one catch anything kept per
// pass or per recycled segment (a ride makes about ten passes a minute), without the popups
// that come and go in between.
TEST(RideTuning, LiveObjectsStayBoundedOverALongRide) {
    // Contacts never crash here, so the ride goes on for the whole time.
    auto content = std::make_shared<scenes::SceneContent>(*GameContent());
    content->ride.deadVelocity = 1e9f;
    RideOptions options = Endless();
    options.autopilot = true;
    options.seconds = 5 * 60;
    options.fps = 30;  // half the frames: the same ride for this purpose, in half the time
    HeadlessRide ride(options, content);
    size_t settled = 0, most = 0;
    size_t earlyFewest = SIZE_MAX, lateFewest = SIZE_MAX;
    while (!ride.Finished()) {
        ride.Step();
        const double t = ride.game().clock().time;
        if (ride.game().clock().frameCount % 15 != 0) continue;
        const size_t live = ride.game().liveObjectCount();
        if (t < 60) settled = std::max(settled, live);
        else most = std::max(most, live);
        if (t >= 60 && t < 120) earlyFewest = std::min(earlyFewest, live);
        if (t >= 240) lateFewest = std::min(lateFewest, live);
    }
    const RideReport report = ride.Report();
    EXPECT_GT(report.passes, 40);
    EXPECT_GT(settled, 0u);
    ASSERT_NE(lateFewest, SIZE_MAX);
    EXPECT_LE(lateFewest, earlyFewest + 3);
    // Popups come and go; nothing else is made while riding.
    EXPECT_LE(most, settled + 40);
}

}  // namespace
}  // namespace ls::app
