// A steady ride frame, close passes and their score popups included, allocates nothing: from
// just after the countdown, while the traffic fills the road, every pooled car is handed out
// for the first time and the busiest moments of the ride come, in each environment.
#include <gtest/gtest.h>

#include <memory>

#include "app/headless_ride.h"
#include "core/game.h"
#include "ride/bike_controller.h"
#include "scenes/scene_content.h"
#include "support/alloc_counter.h"
#include "support/game_content.h"
#include "world/collision_controller.h"

namespace ls::app {
namespace {

TEST(SteadyRide, FramesWithClosePassesAllocateNothing) {
    // The stage of the most close passes, where the autopilot rides for them; a touch is no
    // crash here, since a crash is no steady ride, and nor is the stage's end (the ride's end
    // is saved then, with its records).
    auto content = std::make_shared<scenes::SceneContent>(*test::GameContent());
    content->ride.deadVelocity = 1e9f;
    const int passStage = static_cast<int>(content->stages.size()) - 1;
    ASSERT_EQ(content->stages[static_cast<size_t>(passStage)].type, LevelType::PassINTime);
    content->stages[static_cast<size_t>(passStage)].fastPasses = 1000;
    for (int env = 0; env < static_cast<int>(content->environments.size()); ++env) {
        SCOPED_TRACE("environment " + std::to_string(env));
        RideOptions options;
        options.mode = 0;
        options.stage = passStage;
        options.env = env;
        options.seconds = 1e6;
        options.autopilot = true;
        options.seed = 3;
        HeadlessRide ride(options, content);
        while (ride.game().clock().time < 5) ride.Step();  // the countdown and the ride's start
        const auto* collisions = BikeController::instance->object().GetComponent<CollisionController>();
        ASSERT_NE(collisions, nullptr);
        const int passesBefore = collisions->ScoreCounter;
        size_t allocations = 0;
        for (int frame = 0; frame < 60 * 90; ++frame) {
            test::AllocationScope scope;
            ride.autopilot()->BeforeFrame();
            ride.game().Frame(1.0 / 60);
            allocations += scope.count();
        }
        EXPECT_GT(collisions->ScoreCounter, passesBefore + 10) << "too few close passes to show anything";
        EXPECT_EQ(allocations, 0u);
    }
}

}  // namespace
}  // namespace ls::app
