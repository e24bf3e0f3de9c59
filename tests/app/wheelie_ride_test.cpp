// Wheelies in real headless rides: only the bikes whose data allow them lift their front from
// the wheelie button, a wheelie pays its bonus for each whole second up, and a touch of a car
// that a bike on two wheels shrugs off is a crash on one.
#include <gtest/gtest.h>

#include <cmath>

#include "app/headless_ride.h"
#include "core/game.h"
#include "core/keys.h"
#include "core/physics/rigid_body.h"
#include "ride/bike_controller.h"
#include "ride/input_system.h"
#include "ride/wheelie.h"
#include "support/game_content.h"
#include "world/vehicle_spawner.h"

// Its own namespace: test sources are compiled together in batches.
namespace ls::app::wheelie_ride_test {
namespace {

using test::GameContent;

RideOptions Ride(int bike) {
    RideOptions o;
    o.mode = 1;
    o.env = 0;
    o.bike = bike;
    o.seconds = 600;
    o.noTraffic = true;
    return o;
}

void StepUntilGo(HeadlessRide& ride) {
    while (!BikeController::instance || !BikeController::instance->timer) ride.Step();
}

void RideFor(HeadlessRide& ride, double seconds) {
    const double until = ride.game().clock().time + seconds;
    while (ride.game().clock().time < until && !ride.Ended()) {
        InputSystem::Instance->Throttle(true);
        ride.Step();
    }
}

Wheelie& BikeWheelie() { return *BikeController::instance->object().GetComponent<Wheelie>(); }

// The slower two bikes' data have no wheelie: the button stays hidden and does nothing; the
// faster three show it and lift.
TEST(Wheelie, OnlyBikesWhoseDataAllowItLiftTheirFront) {
    const struct {
        int bike;
        bool can;
    } kBikes[] = {{0, false}, {1, false}, {2, true}, {3, true}, {4, true}};
    for (const auto& c : kBikes) {
        SCOPED_TRACE("bike " + std::to_string(c.bike));
        HeadlessRide ride(Ride(c.bike), GameContent());
        StepUntilGo(ride);
        RideFor(ride, 5);
        Wheelie& wheelie = BikeWheelie();
        EXPECT_EQ(wheelie.canWheelie, c.can);
        ASSERT_TRUE(wheelie.button);
        EXPECT_EQ(wheelie.button->activeSelf(), c.can);
        InputSystem::Instance->StartWheelie();
        RideFor(ride, 1);
        EXPECT_EQ(wheelie.state, c.can);
        EXPECT_EQ(wheelie.Up(), c.can);
        EXPECT_EQ(wheelie.upright->transform().localEulerAngles().x != 0, c.can);
    }
}

// Each whole second on the back wheel pays the bike's bonus (50 coins for the fastest bike),
// shown on the display while it runs; the button again lowers the front and the pay stops.
TEST(Wheelie, PaysItsBonusForEachWholeSecondUp) {
    HeadlessRide ride(Ride(4), GameContent());
    StepUntilGo(ride);
    RideFor(ride, 5);
    Wheelie& wheelie = BikeWheelie();
    InputSystem::Instance->StartWheelie();
    while (!wheelie.Up()) RideFor(ride, 1.0 / 60);
    const int coinsUp = ride.game().store().GetInt(keys::kCoins);
    RideFor(ride, 3.5);
    EXPECT_EQ(wheelie.coins, 150);
    EXPECT_EQ(ride.game().store().GetInt(keys::kCoins), coinsUp + 150);
    EXPECT_TRUE(wheelie.display->activeInHierarchy());
    EXPECT_EQ(wheelie.amount->text, "+150");

    InputSystem::Instance->StartWheelie();
    RideFor(ride, 2);
    EXPECT_FALSE(wheelie.state);
    EXPECT_EQ(wheelie.angle, 0);
    EXPECT_EQ(wheelie.coins, 150);
    EXPECT_FALSE(wheelie.display->activeInHierarchy());
    EXPECT_FALSE(ride.Report().crashed);
}

// A car drawn up against the bike at its own speed: on two wheels a touch, on one a crash.
TEST(Wheelie, HeldIntoACarItIsACrash) {
    for (const bool up : {false, true}) {
        SCOPED_TRACE(up ? "wheelie" : "two wheels");
        HeadlessRide ride(Ride(4), GameContent());
        StepUntilGo(ride);
        RideFor(ride, 5);
        if (up) {
            InputSystem::Instance->StartWheelie();
            while (!BikeWheelie().Up()) RideFor(ride, 1.0 / 60);
        }
        BikeController* bike = BikeController::instance;
        const Vec3 at = bike->transform().position();
        auto* spawner = ride.game().FindObjectOfType<VehicleSpawner>();
        SceneObject* car = spawner->SpawnNext(at.z);
        ASSERT_NE(car, nullptr);
        // Flank to flank, a centimetre into the bike.
        car->transform().SetPosition({at.x + 0.35f + 1.9f / 2 - 0.01f, car->transform().position().y, at.z});
        car->GetComponent<RigidBody>()->SetVelocity(bike->object().GetComponent<RigidBody>()->velocity());
        RideFor(ride, 0.5);
        EXPECT_EQ(ride.Report().crashed, up);
    }
}

}  // namespace
}  // namespace ls::app::wheelie_ride_test
