// A steady ride frame, close passes and their score popups included, allocates nothing.
#include <gtest/gtest.h>

#include "app/headless_ride.h"
#include "core/game.h"
#include "ride/bike_controller.h"
#include "support/alloc_counter.h"
#include "support/game_content.h"
#include "world/collision_controller.h"

namespace ls::app {
namespace {

TEST(SteadyRide, FramesWithClosePassesAllocateNothing) {
    RideOptions options;
    options.mode = 1;
    options.seconds = 1e6;
    options.autopilot = true;
    options.seed = 3;
    HeadlessRide ride(options, test::GameContent());
    while (ride.game().clock().time < 30) ride.Step();  // warm up
    const auto* collisions = BikeController::instance->object().GetComponent<CollisionController>();
    ASSERT_NE(collisions, nullptr);
    const int passesBefore = collisions->ScoreCounter;
    size_t allocations = 0;
    for (int frame = 0; frame < 1200; ++frame) {
        test::AllocationScope scope;
        ride.autopilot()->BeforeFrame();
        ride.game().Frame(1.0 / 60);
        allocations += scope.count();
    }
    EXPECT_GT(collisions->ScoreCounter, passesBefore + 2) << "too few close passes to show anything";
    EXPECT_EQ(allocations, 0u);
}

}  // namespace
}  // namespace ls::app
