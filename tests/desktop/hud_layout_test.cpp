// The ride's heads-up display at every shape of screen: in each mode and steering layout, no two
// shown widgets overlap at 16:9, 4:3, 21:9 and 9:16, and none lies under the test banner; and a tall screen keeps the road's width
// in view.
#include <gtest/gtest.h>

#include <string>

#include "ads/test_ad_views.h"
#include "core/device.h"
#include "core/game.h"
#include "core/keys.h"
#include "core/render_components.h"
#include "core/scene_object.h"
#include "platform/sdl/scene_renderer.h"
#include "platform/sdl/ui_layout.h"
#include "ride/bike_controller.h"
#include "ride/game_manager.h"
#include "ride/input_system.h"
#include "scenes/game_scenes.h"
#include "support/game_content.h"
#include "support/ui_layout_checks.h"

namespace ls::test {
namespace {

using desktop::UiElement;

struct RideCase {
    const char* name;
    int mode, stage, steerMode;
    int ending = 0;  // 1: the failed panel shows, with every reason; 2: the complete panel
};
constexpr RideCase kRides[] = {
    {"career passes, buttons", 0, 1, 0}, {"career gates, tilt", 0, 2, 1}, {"career distance", 0, 0, 0},
    {"endless", 1, 0, 0},                {"time trial, tilt", 2, 0, 1},   {"endless as laid out", 3, 0, 0},
    {"career failed", 0, 3, 0, 1},       {"endless crashed", 1, 0, 0, 1}, {"career complete", 0, 1, 0, 2},
};

// A ride scene (of environment 0 unless told), set up as the menus would leave the store, past
// "GO !", with the test banner showing.
struct RideScene {
    explicit RideScene(const RideCase& ride, int env = 0) {
        TestAdSettings quick;
        quick.latency = 0.05;
        InstallTestAdServices(game, quick);
        scenes::RegisterGameScenes(game, GameContent());
        game.store().SetInt(keys::kCurrentMode, ride.mode);
        game.store().SetInt(keys::kSelectedStage, ride.stage);
        game.store().SetInt(keys::kUnlockedStage, 9);
        game.store().SetInt(keys::kSteerMode, ride.steerMode);
        game.store().SetInt(keys::kCurrentLevel, env);
        game.LoadSceneNow(scenes::RideScene(env));
        // Past "GO !", when the display and the controls show.
        while (!BikeController::instance || !BikeController::instance->timer) game.Frame(1.0 / 60);
        for (int i = 0; i < 30; ++i) game.Frame(1.0 / 60);
        if (ride.ending == 0) return;
        GameManager& manager = *GameManager::instance;
        if (ride.ending == 1) {
            for (auto& reason : manager.Reason) reason->SetActive(true);
            manager.beForeFailed();
        } else {
            manager.BeforeComplete();
        }
        for (int i = 0; i < 120; ++i) game.Frame(1.0 / 60);
    }
    std::vector<UiElement> LayoutAt(const Screen& screen) { return test::LayoutAt(game, screen); }
    Game game;
};

// The canvas an element is drawn on: the first element of its canvas in the layout.
const SceneObject& CanvasOf(const std::vector<UiElement>& layout, const UiElement& e) {
    for (const UiElement& c : layout)
        if (c.canvasIndex == e.canvasIndex) return *c.object;
    return *e.object;
}

bool IsAdPage(const SceneObject& canvas) { return canvas.name() == "TestAdNetwork" || canvas.name() == "AdLoadingCanvas"; }

TEST(HudLayout, NoTwoShownWidgetsOverlapAtAnyShapeOfScreen) {
    for (const RideCase& ride : kRides) {
        RideScene scene(ride);
        for (const Screen& screen : kScreens) {
            SCOPED_TRACE(std::string(ride.name) + " at " + screen.name);
            const std::vector<UiElement> layout = scene.LayoutAt(screen);
            const UiElement* banner = ShownBanner(layout);
            ASSERT_NE(banner, nullptr);
            // The ad code's own pages (the banner, the loading panel before an interstitial) are not
            // the ride's to lay out.
            std::vector<const UiElement*> widgets;
            for (const UiElement& e : layout)
                if (IsWidget(e, screen.size) && !IsAdPage(CanvasOf(layout, e))) widgets.push_back(&e);
            ASSERT_GT(widgets.size(), ride.ending ? 10u : 8u);
            for (size_t i = 0; i < widgets.size(); ++i) {
                const UiElement& a = *widgets[i];
                EXPECT_GE(a.rect.min.x, -0.5f) << a.object->name() << " off the left";
                EXPECT_LE(a.rect.max.x, screen.size.x + 0.5f) << a.object->name() << " off the right";
                EXPECT_GE(a.rect.min.y, -0.5f) << a.object->name() << " off the bottom";
                EXPECT_LE(a.rect.max.y, screen.size.y + 0.5f) << a.object->name() << " off the top";
                if (CanvasOf(layout, a).name() == "Hud") {
                    EXPECT_LT(Overlap(a.rect, banner->rect), 1.0f) << a.object->name() << " under the banner";
                }
                for (size_t j = i + 1; j < widgets.size(); ++j) {
                    const UiElement& b = *widgets[j];
                    // A panel on its own canvas lies over the display as a whole, by design.
                    if (a.canvasIndex != b.canvasIndex) continue;
                    if (IsAncestor(a.object, b.object) || IsAncestor(b.object, a.object)) continue;
                    EXPECT_LT(Overlap(a.rect, b.rect), 1.0f) << a.object->name() << " and " << b.object->name();
                }
            }
        }
    }
}

// On a tall screen the camera keeps the horizontal view it has at 16:9, so the bike steered to
// the edge of the road is still in the picture.
TEST(HudLayout, ATallScreenKeepsTheRoadsWidthInView) {
    const auto& environments = GameContent()->environments;
    for (size_t env = 0; env < environments.size(); ++env) {
        SCOPED_TRACE(environments[env].name);
        RideScene scene(kRides[3], static_cast<int>(env));
        Game& game = scene.game;
        const Camera* camera = game.FindObjectOfType<Camera>();
        ASSERT_NE(camera, nullptr);
        auto horizontal = [&](float aspect) {
            const float v = glm::radians(camera->VerticalFieldOfView(aspect));
            return glm::degrees(2 * std::atan(std::tan(v / 2) * aspect));
        };
        EXPECT_NEAR(horizontal(9.0f / 16), horizontal(16.0f / 9), 0.01f);
        EXPECT_NEAR(horizontal(3.0f / 4), horizontal(16.0f / 9), 0.01f);
        EXPECT_FLOAT_EQ(camera->VerticalFieldOfView(21.0f / 9), camera->fieldOfView);

        // Both edges of the lanes, level with the bike, project inside a 16:9 and a 9:16
        // picture, however many lanes the environment's road has.
        const auto& road = environments[env].road;
        const float z = BikeController::instance->transform().position().z;
        for (const float aspect : {16.0f / 9, 9.0f / 16}) {
            const desktop::CameraView view = desktop::MakeCameraView(*camera, camera->transform().position(),
                                                                     camera->transform().rotation(), aspect);
            for (const float x : {road.laneLeft(), road.laneRight()}) {
                const Vec4 clip = view.viewProjection * Vec4(x, 0.5f, z, 1);
                ASSERT_GT(clip.w, 0);
                EXPECT_LE(std::abs(clip.x / clip.w), 1.0f) << "lane edge at x = " << x << ", aspect " << aspect;
                EXPECT_LE(std::abs(clip.y / clip.w), 1.0f) << "lane edge at x = " << x << ", aspect " << aspect;
            }
        }
    }
}

}  // namespace
}  // namespace ls::test
