// The ride camera per screen shape: on a tall screen the bike reads about as large as on a wide
// one and sits low in the view, with the lanes and the road ahead in view.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/device.h"
#include "core/game.h"
#include "core/keys.h"
#include "core/render_components.h"
#include "platform/sdl/scene_renderer.h"
#include "ride/bike_controller.h"
#include "ride/camera_placement.h"
#include "scenes/game_scenes.h"
#include "scenes/scene_content.h"

namespace ls::test {
namespace {

constexpr float kNext = 5;    // metres past the bike: the car about to be passed
constexpr float kAhead = 15;  // metres past the bike: where the traffic to read comes

struct Framing {
    float bikeWidth = 0;  // share of the screen's width
    float bikeTop = 0;    // clip-space height of the bike's top (-1 bottom, 1 top)
    bool lanesInView = false;  // both edges of the lanes, `kNext` past the bike
    bool roadInView = false;   // barrier to barrier, `kAhead` past the bike
};

Vec3 Project(const desktop::CameraView& view, Vec3 p) {
    const Vec4 c = view.viewProjection * Vec4(p, 1);
    return Vec3(c) / c.w;
}

Framing FrameOf(int width, int height, int env = 0) {
    Game game;
    const auto content = scenes::RegisterGameScenes(game);
    auto& device = static_cast<HeadlessDevice&>(game.device());
    device.width = width;
    device.height = height;
    game.store().SetInt(keys::kCurrentMode, 1);
    game.store().SetInt(keys::kCurrentLevel, env);
    game.LoadSceneNow(scenes::RideScene(env));
    for (int i = 0; i < 60; ++i) game.Frame(1.0 / 60);  // before "GO !": the bike stands
    const BikeController* bike = BikeController::instance;
    Camera* camera = game.Shown<Camera>().front();
    if (!bike || !camera) return {};
    const float aspect = float(width) / float(height);
    const desktop::CameraView view =
        desktop::MakeCameraView(*camera, camera->transform().position(), camera->transform().rotation(), aspect);
    std::vector<MeshRenderer*> parts;
    bike->object().GetComponentsInChildren(parts);
    float left = 1e9f, right = -1e9f, top = -1e9f;
    for (const MeshRenderer* part : parts) {
        if (!part->enabled || part->object().activeInHierarchy() == false) continue;
        const Bounds b = part->worldBounds();
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 p = b.center + b.extents * Vec3{corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1};
            const Vec3 ndc = Project(view, p);
            left = std::min(left, ndc.x), right = std::max(right, ndc.x), top = std::max(top, ndc.y);
        }
    }
    const scenes::RoadDef& road = content->environments[static_cast<size_t>(env)].road;
    const float z = bike->transform().position().z;
    const auto inView = [&](float from, float to, float at) {
        const Vec3 l = Project(view, {from, 0, at}), r = Project(view, {to, 0, at});
        return l.x >= -1 && r.x <= 1 && l.y >= -1 && r.y >= -1;
    };
    return {(right - left) / 2, top, inView(road.laneLeft(), road.laneRight(), z + kNext),
            inView(road.left(), road.right(), z + kAhead)};
}

// A tall screen is narrow: a bike at the share of the width it takes on a wide screen would be
// a speck in it. The bike takes more of a tall screen's width (on a phone turned upright it is
// about as big as when the phone lies on its side), as much as keeps the lanes beside it in view.
TEST(PortraitCamera, BikeReadsAsLargeAsInLandscapeWithTheLanesInView) {
    for (int env = 0; env < 4; ++env) {
        SCOPED_TRACE("road " + std::to_string(env));
        const Framing wide = FrameOf(1280, 720, env), tall = FrameOf(720, 1280, env);
        ASSERT_GT(wide.bikeWidth, 0);
        ASSERT_GT(tall.bikeWidth, 0);
        const float share = tall.bikeWidth / wide.bikeWidth;
        EXPECT_GT(share, 1.25f) << tall.bikeWidth << " against " << wide.bikeWidth;
        EXPECT_LT(share, 1.8f) << tall.bikeWidth << " against " << wide.bikeWidth;
        EXPECT_TRUE(wide.lanesInView);
        EXPECT_TRUE(wide.roadInView);
        EXPECT_TRUE(tall.lanesInView) << "the lanes, edge to edge, beside the car about to be passed";
        EXPECT_TRUE(tall.roadInView) << "the road, barrier to barrier, where the traffic comes";
        // A tall screen's extra height goes to the road ahead, not to empty road under the bike.
        EXPECT_LT(tall.bikeTop, 0.0f) << "the bike sits in the lower half of a tall view";
    }
}

// At the start line, before "GO !", every screen shape sees road down to its bottom edge: the
// points where the bottom row of pixels meets the ground lie on a drawn ground part.
struct StartCase {
    int env, width, height;
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << "road " << c.env << " " << c.width << "x" << c.height; }

class StartView : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartView, SeesGroundAlongTheBottomEdge) {
    const StartCase c = GetParam();
    Game game;
    scenes::RegisterGameScenes(game);
    auto& device = static_cast<HeadlessDevice&>(game.device());
    device.width = c.width;
    device.height = c.height;
    game.store().SetInt(keys::kCurrentMode, 1);
    game.LoadSceneNow(scenes::RideScene(c.env));
    for (int i = 0; i < 30; ++i) game.Frame(1.0 / 60);
    Camera* camera = game.Shown<Camera>().front();
    ASSERT_NE(camera, nullptr);
    const desktop::CameraView view = desktop::MakeCameraView(
        *camera, camera->transform().position(), camera->transform().rotation(), float(c.width) / float(c.height));
    const Mat4 toWorld = glm::inverse(view.viewProjection);
    for (const float x : {-0.95f, 0.0f, 0.95f}) {
        const Vec4 nearPoint = toWorld * Vec4(x, -0.98f, -1, 1), farPoint = toWorld * Vec4(x, -0.98f, 1, 1);
        const Vec3 a = Vec3(nearPoint) / nearPoint.w, b = Vec3(farPoint) / farPoint.w;
        ASSERT_LT(b.y, a.y) << "the bottom edge looks down";
        const Vec3 ground = a + (b - a) * (a.y / (a.y - b.y));
        bool covered = false;
        for (const MeshRenderer* part : game.Shown<MeshRenderer>()) {
            const Bounds bounds = part->worldBounds();
            if (bounds.min().y > 0.2f || bounds.max().y < -0.2f) continue;
            covered |= ground.x >= bounds.min().x && ground.x <= bounds.max().x && ground.z >= bounds.min().z &&
                       ground.z <= bounds.max().z;
        }
        EXPECT_TRUE(covered) << "nothing drawn on the ground at x " << ground.x << " z " << ground.z << " (screen x "
                             << x << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, StartView,
                         ::testing::Values(StartCase{0, 720, 1280}, StartCase{0, 1280, 720}, StartCase{1, 720, 1280},
                                           StartCase{2, 720, 1280}, StartCase{3, 720, 1280}, StartCase{3, 600, 1300}));

// The camera rises over a tall vehicle standing between it and the bike, and not over one beside.
TEST(PortraitCamera, RisesOverATallVehicleInTheSightLine) {
    CameraPlacement placement;
    placement.riseClearance = 0.3f;
    const Vec3 eye{0, 4.6f, 0}, bike{0, 1.1f, 13};
    // A bus 3.2 m tall in the bike's lane, between the camera and the bike.
    const float over = placement.RiseOver(eye, bike, {-1.3f, 0, 6}, {1.3f, 3.2f, 9});
    EXPECT_GT(over, 0.5f);
    // From that height the line to the bike passes over the roof by the clearance.
    const float share = (bike.z - 9) / (bike.z - eye.z);
    EXPECT_NEAR(bike.y + (eye.y + over - bike.y) * share, 3.2f + 0.3f, 1e-3f);
    // A bus in the next lane, or a hatchback low enough, asks for nothing.
    EXPECT_EQ(placement.RiseOver(eye, bike, {2.7f, 0, 6}, {5.3f, 3.2f, 9}), 0.0f);
    EXPECT_EQ(placement.RiseOver(eye, bike, {-1, 0, 6}, {1, 1.4f, 9}), 0.0f);
    // Behind the camera or past the bike: nothing.
    EXPECT_EQ(placement.RiseOver(eye, bike, {-1.3f, 0, -6}, {1.3f, 3.2f, -2}), 0.0f);
    EXPECT_EQ(placement.RiseOver(eye, bike, {-1.3f, 0, 17}, {1.3f, 3.2f, 20}), 0.0f);
}

}  // namespace
}  // namespace ls::test
