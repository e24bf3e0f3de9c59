// Patches on the road in real rides of the real scenes: laid on each segment as it is placed
// ahead, removed for good once the bike has left them behind, never many at once, and never
// touching the ride.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/headless_ride.h"
#include "core/game.h"
#include "core/physics/collider.h"
#include "ride/bike_controller.h"
#include "support/game_content.h"
#include "world/patch_layer.h"

namespace ls::app {
namespace {

std::vector<SceneObject*> Patches(Game& game) {
    std::vector<SceneObject*> patches;
    game.FindAllWithTag("Patches", patches);
    return patches;
}

class RoadPatchesTest : public ::testing::TestWithParam<int> {};

TEST_P(RoadPatchesTest, LaidAheadRemovedBehindAndBounded) {
    RideOptions o;
    o.mode = 1;
    o.env = GetParam();
    o.seconds = 600;
    o.seed = 5;
    o.autopilot = true;
    HeadlessRide ride(o, test::GameContent());
    Game& game = ride.game();
    while (game.clock().time < 6) ride.Step();
    const auto* layer = game.FindObjectOfType<PatchLayer>();
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(layer->cleaner);
    const SceneObject& bike = BikeController::instance->object();

    // At the start: patches on the road ahead, none behind the cleaner.
    const std::vector<SceneObject*> first = Patches(game);
    ASSERT_FALSE(first.empty());
    const float cleanerZ = layer->cleaner->transform().position().z;
    const float bikeZ = bike.transform().position().z;
    EXPECT_TRUE(std::any_of(first.begin(), first.end(), [&](SceneObject* p) { return p->transform().position().z > bikeZ + 50; }))
        << "no patch ahead of the bike";
    for (SceneObject* p : first) EXPECT_GT(p->transform().position().z, cleanerZ - 1) << "a patch no cleaner will reach";
    std::vector<Ref<SceneObject>> early(first.begin(), first.end());

    // A long ride: many segments placed, every patch left behind gone for good, never many alive.
    size_t most = 0;
    const int laidBefore = layer->laid;
    while (game.clock().time < 100 && !ride.Finished()) {
        ride.Step();
        const std::vector<SceneObject*> now = Patches(game);
        most = std::max(most, now.size());
        const float behind = layer->cleaner->transform().position().z - 3;
        for (SceneObject* p : now) ASSERT_GT(p->transform().position().z, behind) << "a patch left behind the cleaner";
    }
    ASSERT_FALSE(ride.Finished()) << "the autopilot crashed";
    EXPECT_GT(layer->laid - laidBefore, 3 * static_cast<int>(first.size())) << "patches stopped coming";
    for (const Ref<SceneObject>& p : early) EXPECT_FALSE(p) << "an early patch is still in the scene";
    EXPECT_LT(most, 3 * first.size() + 10);
    // Nothing rides on them: no patch is solid, and none has a body to push or be pushed.
    for (SceneObject* p : Patches(game)) {
        const auto* c = p->GetComponent<Collider>();
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->isTrigger());
        EXPECT_EQ(c->attachedRigidbody(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Environments, RoadPatchesTest, ::testing::Values(0, 3));

// A long frame carries the bike, and the cleaner behind it, 7.5 m at a time at 10 fps and top
// speed: more than the cleaning volume's depth and a patch together. The patches left behind
// are gone all the same, and the ride's live objects stay where they were.
TEST(LowFrameRatePatchesTest, NoPatchOutlivesTheCleanerAndLiveObjectsStayBoundedAtTenFps) {
    RideOptions o;
    o.mode = 1;
    o.env = 1;  // patches every 60 m, the most spread: the bike is at top speed over most of them
    o.seconds = 240;
    o.fps = 10;
    o.seed = 2;
    o.autopilot = true;
    o.noTraffic = true;
    HeadlessRide ride(o, test::GameContent());
    Game& game = ride.game();
    const auto* layer = game.FindObjectOfType<PatchLayer>();
    ASSERT_NE(layer, nullptr);
    size_t liveAtOneMinute = 0, mostPatches = 0;
    while (!ride.Finished()) {
        ride.Step();
        const std::vector<SceneObject*> now = Patches(game);
        mostPatches = std::max(mostPatches, now.size());
        const float cleanerZ = layer->cleaner->transform().position().z;
        // A frame's travel behind at most: one the cleaner missed falls further back every frame.
        for (SceneObject* p : now) ASSERT_GT(p->transform().position().z, cleanerZ - 10) << "a patch left behind";
        if (liveAtOneMinute == 0 && game.clock().time >= 60) liveAtOneMinute = game.liveObjectCount();
    }
    ASSERT_FALSE(ride.Ended());
    EXPECT_GT(layer->laid, 100) << "patches stopped coming";
    EXPECT_LT(mostPatches, 40u);
    EXPECT_LE(game.liveObjectCount(), liveAtOneMinute + 10) << "live objects grew over the ride";
}

}  // namespace
}  // namespace ls::app
