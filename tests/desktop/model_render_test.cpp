// Each kind of model on screen: drawn where its bounds project, painted by its renderer's
// colour, its lamps lit by its renderer's emission.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/keys.h"
#include "core/model_library.h"
#include "core/model_parts.h"
#include "core/physics/rigid_body.h"
#include "core/scene_object.h"
#include "desktop/desktop_harness.h"
#include "platform/sdl/ride_bindings.h"
#include "platform/sdl/scene_renderer.h"
#include "scenes/game_scenes.h"
#include "support/game_content.h"
#include "world/vehicle_object_pooler.h"

namespace ls::test {
namespace {

using desktop::Screenshot;

struct Rect {
    int x0, y0, x1, y1;  // pixels, y from the bottom, inclusive
    int Area() const { return std::max(0, x1 - x0 + 1) * std::max(0, y1 - y0 + 1); }
    bool Holds(int x, int y, int margin) const {
        return x >= x0 - margin && x <= x1 + margin && y >= y0 - margin && y <= y1 + margin;
    }
};

class ModelRenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!h.ok()) GTEST_SKIP() << h.error();
        // No shadows and no fog: every changed pixel is the model's own.
        h.game().CreateObject("Look")->AddComponent<SceneLook>([](SceneLook& l) {
            l.shadows = false;
            l.fogStart = l.fogEnd = 0;
        });
        AddSun(h.game(), {50, -30, 0});
    }

    // Shows the model under a root at the origin and aims the camera at its middle from ahead
    // and to the left, a little above, far enough for all of it to be in view.
    SceneObject* Show(const Model& model, Color color, Color emission) {
        SceneObject* root = h.game().CreateObject(model.name());
        AddModelNodes(h.game(), root, model, color, emission);
        const Bounds b = model.bounds();
        const float radius = glm::length(b.extents);
        const float yaw = 205, pitch = 12;
        const Quat turn = Euler(pitch, yaw, 0);
        const Vec3 forward = turn * kForward;
        const float distance = radius / std::tan(glm::radians(30.0f)) * 1.15f;
        if (!camera_) camera_ = AddCamera(h.game(), {0, 0, 0});
        camera_->transform().SetLocalPosition(b.center - forward * distance);
        camera_->transform().SetLocalRotation(turn);
        camera_->farClip = distance + radius * 4;
        camera_->nearClip = std::max(0.05f, distance - radius * 2);
        return root;
    }

    // The box of the model's bounds corners on screen.
    Rect Projected(const Model& model) {
        const Vec2 size = h.size();
        const desktop::CameraView view = desktop::MakeCameraView(
            *camera_, camera_->transform().position(), camera_->transform().rotation(), size.x / size.y);
        const Bounds b = model.bounds();
        Rect r{int(size.x), int(size.y), -1, -1};
        for (int c = 0; c < 8; ++c) {
            const Vec3 corner = b.center + b.extents * Vec3{c & 1 ? 1 : -1, c & 2 ? 1 : -1, c & 4 ? 1 : -1};
            const Vec4 clip = view.viewProjection * Vec4(corner, 1);
            const float x = (clip.x / clip.w * 0.5f + 0.5f) * size.x, y = (clip.y / clip.w * 0.5f + 0.5f) * size.y;
            r = {std::min(r.x0, int(std::floor(x))), std::min(r.y0, int(std::floor(y))),
                 std::max(r.x1, int(std::ceil(x))), std::max(r.y1, int(std::ceil(y)))};
        }
        return r;
    }

    Camera* camera_ = nullptr;
    DesktopHarness h;
};

bool Differs(const Screenshot& a, const Screenshot& b, int x, int y) {
    return PixelAt(a, x, y).DistanceTo(PixelAt(b, x, y)) > 24;
}

// A bike, the rider, a car of each kind and a prop of each kind: the model's pixels fill a
// good share of the box its bounds project to, and none fall outside it.
TEST_F(ModelRenderTest, EachModelKindIsDrawnWhereItsBoundsProject) {
    // Each kind with the share of its box it covers at least (a lamp and a crane are mostly air).
    struct Kind {
        const char* name;
        int share;  // 1 / share of the box
    };
    const Kind kinds[] = {{"bike_commuter", 8}, {"bike_naked", 8},      {"bike_sport", 8},     {"bike_tourer", 8},
                          {"bike_superbike", 8}, {"rider", 8},          {"car_sedan", 8},      {"car_hatchback", 8},
                          {"car_taxi", 8},       {"car_van", 8},        {"car_bus", 8},        {"car_truck", 8},
                          {"building_tower", 8}, {"building_block", 8}, {"pine", 8},           {"tree", 8},
                          {"bush", 8},           {"rock", 8},           {"cactus", 8},         {"lamp", 40},
                          {"barrier", 8},        {"sign", 8},           {"crane", 20},         {"pylon", 8}};
    for (const auto& [name, share] : kinds) {
        SCOPED_TRACE(name);
        const Model& model = ModelLibrary::Shared().Get(name);
        SceneObject* root = Show(model, {0.8f, 0.2f, 0.2f, 1}, {1, 1, 1, 1});
        root->SetActive(false);
        const Screenshot empty = h.Capture();
        root->SetActive(true);
        const Screenshot shot = h.Capture();
        const Rect box = Projected(model);
        ASSERT_GT(box.Area(), 400) << "the model is too small to judge";
        int inside = 0, outside = 0;
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x)
                if (Differs(shot, empty, x, y)) ++(box.Holds(x, y, 2) ? inside : outside);
        EXPECT_GT(inside, box.Area() / share) << "box " << box.x0 << "," << box.y0 << " to " << box.x1 << "," << box.y1;
        EXPECT_EQ(outside, 0);
        h.game().Remove(root);
    }
}

// The paint follows the renderer's colour and the lamps its emission: a car painted blue is
// bluer than the same car painted red, and its lit lamps brighter than unlit ones.
TEST_F(ModelRenderTest, PaintAndLampsFollowTheRenderer) {
    const Model& car = ModelLibrary::Shared().Get("car_sedan");
    const auto measure = [&](Color paint, Color emission) {
        SceneObject* root = Show(car, paint, emission);
        const Screenshot s = h.Capture();
        const Rect box = Projected(car);
        long r = 0, b = 0, bright = 0;
        for (int y = std::max(0, box.y0); y <= std::min(s.height - 1, box.y1); ++y)
            for (int x = std::max(0, box.x0); x <= std::min(s.width - 1, box.x1); ++x) {
                const Rgb p = PixelAt(s, x, y);
                r += p.r;
                b += p.b;
                bright += p.r + p.g + p.b > 600;
            }
        h.game().Remove(root);
        h.Frames(1);
        return std::array<long, 3>{r, b, bright};
    };
    const auto red = measure({0.9f, 0.1f, 0.1f, 1}, {1, 1, 1, 1});
    const auto blue = measure({0.1f, 0.1f, 0.9f, 1}, {1, 1, 1, 1});
    const auto dark = measure({0.1f, 0.1f, 0.9f, 1}, {0, 0, 0, 1});
    EXPECT_GT(red[0], blue[0]);
    EXPECT_GT(blue[1], red[1]);
    EXPECT_GT(blue[2], dark[2]) << "lit lamps";
}

}  // namespace
}  // namespace ls::test

namespace ls::test {
namespace {

// A ride frame with a copy of every car the road's traffic can bring in view at once, beside
// the road's props and the bike: within 100 draw calls, shadows included (instancing keeps the
// count to the kinds of mesh in view, not the objects).
class RideDrawCalls : public ::testing::TestWithParam<int> {};

TEST_P(RideDrawCalls, EveryKindOfCarInViewStaysWithinTheBudget) {
    desktop::DesktopOptions options = DesktopHarness::QuietOptions();
    options.width = 320;
    options.height = 180;
    options.shadowMapSize = 256;
    DesktopHarness h(options);
    if (!h.ok()) GTEST_SKIP() << h.error();
    Game& game = h.game();
    h.app().bindings = desktop::GameRideBindings();
    scenes::RegisterGameScenes(game, GameContent());
    game.store().SetInt(keys::kCurrentMode, 1);
    game.LoadSceneNow(scenes::RideScene(GetParam()));
    h.Frames(3);
    std::vector<VehicleObjectPooler*> pools;
    game.FindObjectsOfType(pools);
    ASSERT_EQ(pools.size(), 1u);
    const Camera* camera = nullptr;
    for (const Camera* c : game.Shown<Camera>()) camera = camera ? camera : c;
    ASSERT_NE(camera, nullptr);
    const Vec3 eye = camera->transform().position();
    // The cars stand in two rows ahead, across the lanes, every one of them in view.
    int i = 0;
    for (const Ref<SceneObject>& t : pools[0]->templates) {
        ASSERT_TRUE(t);
        const float x = eye.x - 4 + static_cast<float>(i % 4) * 2.7f;
        const float z = eye.z + 25 + static_cast<float>(i / 4) * 14;
        SceneObject* car = game.Instantiate(*t.get(), {x, 0, z}, kIdentityQuat);
        if (auto* body = car->GetComponent<RigidBody>()) body->SetKinematic(true);
        ++i;
    }
    h.Frames(2);
    const desktop::DrawStats& stats = h.app().frameStats();
    EXPECT_LE(stats.drawCalls, 100);
    EXPECT_GE(stats.instances, 20);
    RecordProperty("draw_calls", stats.drawCalls);
}

INSTANTIATE_TEST_SUITE_P(Roads, RideDrawCalls, ::testing::Values(0, 1, 2, 3));

}  // namespace
}  // namespace ls::test
