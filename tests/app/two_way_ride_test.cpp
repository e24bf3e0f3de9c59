// Two-way roads in real headless rides: oncoming cars in the left lanes drive at the bike and
// keep their lanes, a head-on hit is a crash, riding an oncoming lane fast pays a bonus a
// second, and a close pass of an oncoming car counts as a pass and as an oncoming one.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

#include "app/headless_ride.h"
#include "core/game.h"
#include "core/keys.h"
#include "core/physics/rigid_body.h"
#include "core/ui.h"
#include "ride/bike_controller.h"
#include "ride/input_system.h"
#include "support/game_content.h"
#include "world/lane_drift.h"
#include "world/oncoming_car.h"
#include "world/opposite_lane_bonus.h"
#include "world/vehicle_spawner.h"

// Its own namespace: test sources are compiled together in batches.
namespace ls::app::two_way_ride_test {
namespace {

using test::GameContent;

constexpr float kLaneWidth = 4;
constexpr float kLaneLeft = -8;  // the first road's four lanes

float LaneCentre(int lane) { return kLaneLeft + kLaneWidth * (static_cast<float>(lane) + 0.5f); }

RideOptions TwoWay(bool traffic) {
    RideOptions o;
    o.mode = 1;
    o.env = 0;
    o.seconds = 600;
    o.twoWay = true;
    o.noTraffic = !traffic;
    return o;
}

void StepUntilGo(HeadlessRide& ride) {
    while (!BikeController::instance || !BikeController::instance->timer) ride.Step();
}

void RideFor(HeadlessRide& ride, double seconds, const std::function<void()>& each = {}) {
    const double until = ride.game().clock().time + seconds;
    while (ride.game().clock().time < until && !ride.Ended()) {
        InputSystem::Instance->Throttle(true);
        ride.Step();
        if (each) each();
    }
}

void PutBikeAt(float x) {
    BikeController* bike = BikeController::instance;
    const Vec3 at = bike->transform().position();
    bike->transform().SetPosition({x, at.y, at.z});
}

// The next car the spawner places, in lane `lane`, `ahead` metres in front of the bike.
SceneObject* PlaceCar(HeadlessRide& ride, int lane, float ahead) {
    auto* spawner = ride.game().FindObjectOfType<VehicleSpawner>();
    spawner->lineNumber = lane == 0 ? static_cast<int>(spawner->Lines.size()) - 1 : lane - 1;
    return spawner->SpawnNext(BikeController::instance->transform().position().z + ahead);
}

// A two-way ride of a minute: every car in a left lane faces and drives the other way and
// stays in the oncoming lanes; every car in a right lane drives with the bike and stays in
// its own lanes.
TEST(TwoWayTraffic, OncomingCarsDriveAtTheBikeAndKeepTheirSideOfTheRoad) {
    HeadlessRide ride(TwoWay(true), GameContent());
    StepUntilGo(ride);
    std::vector<SceneObject*> cars;
    int oncomingSeen = 0, withSeen = 0;
    RideFor(ride, 60, [&] {
        cars.clear();
        ride.game().FindAllWithTag("Traffic Car", cars);
        for (SceneObject* car : cars) {
            if (!car->activeInHierarchy()) continue;
            const auto* oncoming = car->GetComponent<OncomingCar>();
            ASSERT_NE(oncoming, nullptr);
            const float x = car->transform().position().x;
            const auto* body = car->GetComponent<RigidBody>();
            if (oncoming->oncoming) {
                ++oncomingSeen;
                EXPECT_LT(x, 0.0f);
                EXPECT_LT(car->transform().forward().z, -0.99f);
                EXPECT_LE(body->velocity().z, 0.5f);
            } else {
                ++withSeen;
                EXPECT_GT(x, 0.0f);
                EXPECT_GT(car->transform().forward().z, 0.99f);
            }
        }
    });
    EXPECT_GT(oncomingSeen, 0);
    EXPECT_GT(withSeen, 0);
}

// An oncoming car met head-on ends the ride in a crash.
TEST(TwoWayTraffic, AHeadOnHitIsACrash) {
    HeadlessRide ride(TwoWay(false), GameContent());
    StepUntilGo(ride);
    RideFor(ride, 3);
    PutBikeAt(LaneCentre(1));
    SceneObject* car = PlaceCar(ride, 1, 150);
    ASSERT_NE(car, nullptr);
    ASSERT_TRUE(car->GetComponent<OncomingCar>()->oncoming);
    RideFor(ride, 10);
    const RideReport report = ride.Report();
    EXPECT_TRUE(report.crashed);
    EXPECT_EQ(report.result, "failed");
    EXPECT_EQ(report.reasons, std::vector<int>{2});
}

// Riding an oncoming lane pays 25 coins for each whole second at 43 m/s or more, shows the
// running bonus on the display, and stops both once the bike is back in its own lanes.
TEST(TwoWayTraffic, TheOppositeLanePaysABonusASecondAtSpeed) {
    HeadlessRide ride(TwoWay(false), GameContent());
    StepUntilGo(ride);
    OppositeLaneBonus* bonus = OppositeLaneBonus::instance;
    ASSERT_NE(bonus, nullptr);
    PutBikeAt(LaneCentre(0));
    // Slow from the start: nothing until the bike is fast enough.
    const int coinsAtGo = ride.game().store().GetInt(keys::kCoins);
    while (BikeController::instance->currentSpeed < 40) RideFor(ride, 0.1);
    EXPECT_EQ(ride.game().store().GetInt(keys::kCoins), coinsAtGo);
    EXPECT_EQ(bonus->seconds, 0);
    while (BikeController::instance->currentSpeed < 43) RideFor(ride, 1.0 / 60);
    RideFor(ride, 4.5);
    EXPECT_NEAR(bonus->seconds, 4.5, 0.05);
    EXPECT_EQ(bonus->coins, 4 * 25);
    EXPECT_EQ(ride.game().store().GetInt(keys::kCoins), coinsAtGo + 100);
    EXPECT_TRUE(bonus->display->activeInHierarchy());
    EXPECT_EQ(bonus->amount->text, "+100");

    PutBikeAt(LaneCentre(2));
    RideFor(ride, 3);
    EXPECT_NEAR(bonus->seconds, 4.5, 0.05);
    EXPECT_EQ(bonus->coins, 100);
    EXPECT_FALSE(bonus->display->activeInHierarchy());
    const RideReport report = ride.Report();
    EXPECT_NEAR(report.oppositeLaneSeconds, 4.5, 0.05);
    EXPECT_EQ(report.coinsEnd, coinsAtGo + 100);
}

// A close pass beside an oncoming car pays as any pass does and is counted as oncoming; a pass
// of a car going the bike's way is not.
TEST(TwoWayTraffic, ClosePassesOfOncomingCarsCount) {
    HeadlessRide ride(TwoWay(false), GameContent());
    StepUntilGo(ride);
    RideFor(ride, 6);  // up to pass speed
    ASSERT_GE(BikeController::instance->currentSpeed, 45);
    const float bikeX = 0.35f;  // just right of the middle line
    PutBikeAt(bikeX);
    for (const int lane : {1, 2}) {
        SceneObject* car = PlaceCar(ride, lane, 120);
        ASSERT_NE(car, nullptr);
        if (auto* drift = car->GetComponent<LaneDrift>()) drift->SetEnabled(false);
        const Vec3 at = car->transform().position();
        // Its flank a hand's width from the bike's.
        car->transform().SetPosition({lane == 1 ? -1.35f : 2.05f, at.y, at.z});
        RideFor(ride, 4, [&] { PutBikeAt(bikeX); });
    }
    const RideReport report = ride.Report();
    EXPECT_FALSE(report.crashed);
    EXPECT_EQ(report.passes, 2);
    EXPECT_EQ(report.oncomingPasses, 1);
}

// One-way roads, the default, have no oncoming parts at all.
TEST(TwoWayTraffic, OneWayRoadsHaveNone) {
    RideOptions o = TwoWay(true);
    o.twoWay.reset();
    HeadlessRide ride(o, GameContent());
    StepUntilGo(ride);
    EXPECT_EQ(OppositeLaneBonus::instance, nullptr);
    std::vector<SceneObject*> cars;
    ride.game().FindAllWithTag("Traffic Car", cars);
    for (SceneObject* car : cars) EXPECT_EQ(car->GetComponent<OncomingCar>(), nullptr);
    const std::string json = ride.Report().ToJson();
    EXPECT_NE(json.find("\"oncoming_passes\":0,\"opposite_lane_seconds\":0.0"), std::string::npos) << json;
}

}  // namespace
}  // namespace ls::app::two_way_ride_test
