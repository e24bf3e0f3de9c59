// Building facades: every modelled building's walls carry the window grid, laid by the
// building's own size, so a window is as wide and a floor as tall on the nearest tower as on a
// low block far off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/keys.h"
#include "core/render_components.h"
#include "core/scene_object.h"
#include "scenes/game_scenes.h"
#include "scenes/scene_content.h"

namespace ls::scenes {
namespace {

// Metres the wall spans along its face (model z for the walls facing x, model x for those facing z)
// and up, from the transform the segment and the building's stretch give it.
Vec2 WallSpan(const SceneObject& walls, bool facingX) {
    const Mat4 m = walls.transform().localToWorld();
    return {glm::length(Vec3(m * Vec4(facingX ? 0 : 1, 0, facingX ? 1 : 0, 0))), glm::length(Vec3(m * Vec4(0, 1, 0, 0)))};
}

TEST(Facades, EveryBuildingsWindowsAreOneSizeWhateverItsSize) {
    for (const int env : {0, 3}) {
        SCOPED_TRACE("road " + std::to_string(env));
        Game game;
        RegisterGameScenes(game);
        game.store().SetInt(keys::kCurrentMode, 1);
        game.LoadSceneNow(RideScene(env));
        game.Frame(1.0 / 60);
        int walls = 0;
        float smallest = 1e9f, largest = 0;
        for (MeshRenderer* r : game.Shown<MeshRenderer>()) {
            const std::string& name = r->object().name();
            if (name != "WallsX" && name != "WallsZ") continue;
            ++walls;
            ASSERT_EQ(r->texture, SurfaceTexture::Facade) << name;
            const Vec2 span = WallSpan(r->object(), name == "WallsX");
            smallest = std::min(smallest, span.x), largest = std::max(largest, span.x);
            // Metres one repeat of the grid covers, across and up: the same on every wall.
            EXPECT_NEAR(span.x / r->textureScaleOffset.x, 12.8f, 0.05f) << name << " " << span.x << " m wide";
            EXPECT_NEAR(span.y * 0.94f / r->textureScaleOffset.y, 12.8f, 0.05f) << name << " " << span.y << " m tall";
        }
        EXPECT_GT(walls, 10);
        EXPECT_GT(largest, 1.5f * smallest) << "buildings of several sizes";
    }
}

}  // namespace
}  // namespace ls::scenes
