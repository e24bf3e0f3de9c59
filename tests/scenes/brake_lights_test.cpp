// Brake lights as a rider behind them sees them: a car closing on the car ahead in its lane
// eases off and its tail lamps light up, a car on a clear road keeps them dim; the bike's tail
// light brightens while the brake is held and dims again on release.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/game.h"
#include "core/keys.h"
#include "core/physics/rigid_body.h"
#include "core/render_components.h"
#include "ride/bike_controller.h"
#include "ride/input_system.h"
#include "scenes/game_scenes.h"
#include "scenes/scene_content.h"
#include "support/frame_rate.h"
#include "world/brake_lights.h"
#include "world/vehicle_object_pooler.h"

namespace ls::scenes {
namespace {

using test::kFrame;

class BrakeLightsTest : public ::testing::Test {
protected:
    void SetUp() override {
        content = RegisterGameScenes(game);
        game.store().SetInt(keys::kCurrentMode, 1);
        game.LoadSceneNow(RideScene(0));
        Run(5);  // past "GO !"
        ASSERT_NE(BikeController::instance, nullptr);
    }
    void Run(double seconds) {
        for (long i = 0, n = std::lround(seconds / kFrame); i < n; ++i) game.Frame(kFrame);
    }
    // The red the lamps of `lights` glow with, summed.
    static float Glow(const BrakeLights& lights) {
        std::vector<MeshRenderer*> lamps;
        lights.object().GetComponentsInChildren(lamps, true);
        float red = 0;
        for (const MeshRenderer* r : lamps) red += r->emission.r;
        return red;
    }
    Game game;
    std::shared_ptr<const SceneContent> content;
};

TEST_F(BrakeLightsTest, ACarClosingOnTheCarAheadLightsUpAndOneOnAClearRoadStaysDim) {
    VehicleObjectPooler* pool = game.FindObjectOfType<VehicleObjectPooler>();
    ASSERT_NE(pool, nullptr);
    ASSERT_FALSE(pool->templates.empty());
    const RoadDef& road = content->environments[0].road;
    const float z = BikeController::instance->transform().position().z + 80;
    // Far ahead of the bike: in the first lane one car 8 m behind another, in the last a car alone.
    auto place = [&](int lane, float at) {
        SceneObject* car = game.Instantiate(*pool->templates.front().get(), {road.laneCentre(lane), 0, at}, kIdentityQuat);
        return car->GetComponentInChildren<BrakeLights>(true);
    };
    place(0, z + 8);
    BrakeLights* closing = place(0, z);
    BrakeLights* alone = place(road.lanes - 1, z - 40);
    ASSERT_NE(closing, nullptr);
    ASSERT_NE(alone, nullptr);
    Run(0.05);
    const float dim = Glow(*alone);
    Run(1);
    EXPECT_TRUE(closing->braking);
    EXPECT_FALSE(alone->braking);
    EXPECT_GT(Glow(*closing), 2 * dim) << "the closing car's lamps are lit";
    EXPECT_FLOAT_EQ(Glow(*alone), dim);
    EXPECT_GT(dim, 0.0f) << "tail lamps glow a little on the move";
}

TEST_F(BrakeLightsTest, TheBikesTailLightBrightensWhileTheBrakeIsHeld) {
    BrakeLights* tail = BikeController::instance->object().GetComponentInChildren<BrakeLights>(true);
    ASSERT_NE(tail, nullptr);
    InputSystem* input = InputSystem::Instance;
    ASSERT_NE(input, nullptr);
    const float riding = Glow(*tail);
    input->Brake(true);
    Run(0.2);
    EXPECT_GT(Glow(*tail), 1.8f * riding);
    input->Brake(false);
    Run(0.2);
    EXPECT_FLOAT_EQ(Glow(*tail), riding);
}

}  // namespace
}  // namespace ls::scenes
