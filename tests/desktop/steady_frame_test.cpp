// A steady desktop ride frame allocates nothing on the main thread: the scene and UI renderers,
// text layout and the font atlas, the mixer's voices and the input mapper, with the autopilot
// riding past traffic (the GL driver's own threads are not counted), also with every choice a
// ride has on: two-way traffic, the helmet view and the fastest bike held in a wheelie, whose
// bonus box first shows mid-ride. Nor does it have the driver make buffer storage: what a
// frame streams goes into buffers made before it.
#include <gtest/gtest.h>

#include <string>

#include "core/keys.h"
#include "desktop/desktop_harness.h"
#include "desktop/gl_buffer_counter.h"
#include "platform/sdl/ride_bindings.h"
#include "play/autopilot.h"
#include "ride/bike_controller.h"
#include "ride/input_system.h"
#include "ride/wheelie.h"
#include "scenes/game_scenes.h"
#include "support/alloc_counter.h"
#include "support/game_content.h"
#include "world/collision_controller.h"

namespace ls::test {
namespace {

struct SteadyRide {
    int env;
    bool everything;  // two-way, the helmet view, the fastest bike in a wheelie
};

// The sunny first road, the night city with its lamps and headlights, and a road with every
// choice on.
class DesktopSteadyFrame : public ::testing::TestWithParam<SteadyRide> {};

TEST_P(DesktopSteadyFrame, RideFramesAllocateNothing) {
    desktop::DesktopOptions options = DesktopHarness::QuietOptions();
    options.width = 320;
    options.height = 180;
    options.shadowMapSize = 256;
    DesktopHarness h(options);
    if (!h.ok()) GTEST_SKIP() << h.error();
    Game& game = h.game();
    const auto& content = GameContent();
    const SteadyRide ride = GetParam();
    ASSERT_LT(ride.env, static_cast<int>(content->environments.size()));
    h.app().bindings = desktop::GameRideBindings();
    scenes::RegisterGameScenes(game, content);
    game.store().SetInt(keys::kCurrentMode, 1);
    game.store().SetInt(keys::kCoins, 0);  // as in a saved game: the first pass stores no new key
    if (ride.everything) {
        game.store().SetInt(keys::kTrafficMode, 1);
        game.store().SetInt(keys::kCameraMode, 1);
        game.store().SetInt(keys::kCurrentBike, 4);
    }
    game.LoadSceneNow(scenes::RideScene(ride.env));
    play::Autopilot autopilot(game);
    h.app().bindings.beforeFrame = [&](Game&) { autopilot.BeforeFrame(); };
    h.Frames(300);  // the countdown and the ride's start
    const auto* collisions = BikeController::instance->object().GetComponent<CollisionController>();
    ASSERT_NE(collisions, nullptr);
    const auto* wheelie = BikeController::instance->object().GetComponent<Wheelie>();
    if (ride.everything) {
        ASSERT_TRUE(wheelie && wheelie->canWheelie);
        InputSystem::Instance->StartWheelie();
    }
    const int passesBefore = collisions->ScoreCounter;
    size_t allocations = 0;
    const GlBufferCounts buffersBefore = GlBufferCountsSoFar();
    for (int frame = 0; frame < 480; ++frame) {
        ThreadAllocationScope scope;
        h.app().Step(1.0 / 60);
        allocations += scope.count();
    }
    const GlBufferCounts buffersAfter = GlBufferCountsSoFar();
    if (ride.everything) {
        EXPECT_GT(wheelie->seconds, 2.0) << "the wheelie did not run";
    } else {
        EXPECT_GT(collisions->ScoreCounter, passesBefore) << "no close pass to show anything";
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(buffersAfter.storages - buffersBefore.storages, 0u)
        << (buffersAfter.bytes - buffersBefore.bytes) / 480 << " bytes of new storage a frame";
    EXPECT_EQ(buffersAfter.names - buffersBefore.names, 0u);
}

INSTANTIATE_TEST_SUITE_P(Roads, DesktopSteadyFrame,
                         ::testing::Values(SteadyRide{0, false}, SteadyRide{3, false}, SteadyRide{1, true}),
                         [](const ::testing::TestParamInfo<SteadyRide>& p) {
                             return "Road" + std::to_string(p.param.env) + (p.param.everything ? "EveryChoice" : "");
                         });

}  // namespace
}  // namespace ls::test
