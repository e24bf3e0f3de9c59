// A steady desktop ride frame allocates nothing on the main thread: the scene and UI renderers,
// text layout and the font atlas, the mixer's voices and the input mapper, with the autopilot
// riding past traffic (the GL driver's own threads are not counted). Nor does it have the
// driver make buffer storage: what a frame streams goes into buffers made before it.
#include <gtest/gtest.h>

#include "core/keys.h"
#include "desktop/desktop_harness.h"
#include "desktop/gl_buffer_counter.h"
#include "platform/sdl/ride_bindings.h"
#include "play/autopilot.h"
#include "ride/bike_controller.h"
#include "scenes/game_scenes.h"
#include "support/alloc_counter.h"
#include "support/game_content.h"
#include "world/collision_controller.h"

namespace ls::test {
namespace {

// The sunny first road, and the night city with its lamps and headlights.
class DesktopSteadyFrame : public ::testing::TestWithParam<int> {};

TEST_P(DesktopSteadyFrame, RideFramesAllocateNothing) {
    desktop::DesktopOptions options = DesktopHarness::QuietOptions();
    options.width = 320;
    options.height = 180;
    options.shadowMapSize = 256;
    DesktopHarness h(options);
    if (!h.ok()) GTEST_SKIP() << h.error();
    Game& game = h.game();
    const auto& content = GameContent();
    ASSERT_LT(GetParam(), static_cast<int>(content->environments.size()));
    h.app().bindings = desktop::GameRideBindings();
    scenes::RegisterGameScenes(game, content);
    game.store().SetInt(keys::kCurrentMode, 1);
    game.store().SetInt(keys::kCoins, 0);  // as in a saved game: the first pass stores no new key
    game.LoadSceneNow(scenes::RideScene(GetParam()));
    play::Autopilot autopilot(game);
    h.app().bindings.beforeFrame = [&](Game&) { autopilot.BeforeFrame(); };
    h.Frames(300);  // the countdown and the ride's start
    const auto* collisions = BikeController::instance->object().GetComponent<CollisionController>();
    ASSERT_NE(collisions, nullptr);
    const int passesBefore = collisions->ScoreCounter;
    size_t allocations = 0;
    const GlBufferCounts buffersBefore = GlBufferCountsSoFar();
    for (int frame = 0; frame < 480; ++frame) {
        ThreadAllocationScope scope;
        h.app().Step(1.0 / 60);
        allocations += scope.count();
    }
    const GlBufferCounts buffersAfter = GlBufferCountsSoFar();
    EXPECT_GT(collisions->ScoreCounter, passesBefore) << "no close pass to show anything";
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(buffersAfter.storages - buffersBefore.storages, 0u)
        << (buffersAfter.bytes - buffersBefore.bytes) / 480 << " bytes of new storage a frame";
    EXPECT_EQ(buffersAfter.names - buffersBefore.names, 0u);
}

INSTANTIATE_TEST_SUITE_P(Roads, DesktopSteadyFrame, ::testing::Values(0, 3));

}  // namespace
}  // namespace ls::test
