// The ride's heads-up display at every shape of screen: in each mode and steering layout, no two
// shown widgets overlap at 16:9, 4:3, 21:9 and 9:16; and a tall screen keeps the road's width
// in view.
#include <gtest/gtest.h>

#include <string>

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

namespace ls::test {
namespace {

using desktop::PixelRect;
using desktop::UiElement;

struct Screen {
    const char* name;
    Vec2 size;
};
constexpr Screen kScreens[] = {
    {"16:9", {1280, 720}}, {"4:3", {800, 600}}, {"21:9", {2560, 1080}}, {"9:16", {600, 900}}, {"9:16 phone", {1080, 1920}}};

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

bool IsAncestor(const SceneObject* a, const SceneObject* b) {
    for (const SceneObject* p = b->parent(); p; p = p->parent())
        if (p == a) return true;
    return false;
}

// A widget is what a player sees as one thing: a box with a picture, a button or a text.
bool IsWidget(const UiElement& e, Vec2 screen) {
    if (e.object->GetComponent<UiCanvas>() || !e.object->GetComponent<UiRect>()) return false;
    const bool drawn = e.object->GetComponent<Image>() || e.object->GetComponent<Label>() ||
                       e.object->GetComponent<Button>();
    // Full-screen shades (the crash overlay, a panel's dimming) lie under everything by design.
    const bool fullScreen = e.rect.size().x >= screen.x - 1 && e.rect.size().y >= screen.y - 1;
    return drawn && !fullScreen;
}

float Overlap(const PixelRect& a, const PixelRect& b) {
    const Vec2 lo = glm::max(a.min, b.min), hi = glm::min(a.max, b.max);
    return std::max(0.0f, hi.x - lo.x) * std::max(0.0f, hi.y - lo.y);
}

// A ride scene of environment 0, set up as the menus would leave the store, past "GO !".
struct RideScene {
    explicit RideScene(const RideCase& ride) {
        scenes::RegisterGameScenes(game, GameContent());
        game.store().SetInt(keys::kCurrentMode, ride.mode);
        game.store().SetInt(keys::kSelectedStage, ride.stage);
        game.store().SetInt(keys::kUnlockedStage, 9);
        game.store().SetInt(keys::kSteerMode, ride.steerMode);
        game.LoadSceneNow(scenes::RideScene(0));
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
    Game game;
};

TEST(HudLayout, NoTwoShownWidgetsOverlapAtAnyShapeOfScreen) {
    for (const RideCase& ride : kRides) {
        RideScene scene(ride);
        Game& game = scene.game;
        for (const Screen& screen : kScreens) {
            SCOPED_TRACE(std::string(ride.name) + " at " + screen.name);
            std::vector<UiElement> layout;
            desktop::LayoutUi(game, screen.size, layout);
            std::vector<const UiElement*> widgets;
            for (const UiElement& e : layout)
                if (IsWidget(e, screen.size)) widgets.push_back(&e);
            ASSERT_GT(widgets.size(), ride.ending ? 10u : 8u);
            for (size_t i = 0; i < widgets.size(); ++i) {
                const UiElement& a = *widgets[i];
                EXPECT_GE(a.rect.min.x, -0.5f) << a.object->name() << " off the left";
                EXPECT_LE(a.rect.max.x, screen.size.x + 0.5f) << a.object->name() << " off the right";
                EXPECT_GE(a.rect.min.y, -0.5f) << a.object->name() << " off the bottom";
                EXPECT_LE(a.rect.max.y, screen.size.y + 0.5f) << a.object->name() << " off the top";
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
    RideScene scene(kRides[3]);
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

    // Both edges of the lanes, level with the bike, project inside a 9:16 picture.
    const auto& road = GameContent()->ride.road;
    const desktop::CameraView view = desktop::MakeCameraView(*camera, camera->transform().position(),
                                                             camera->transform().rotation(), 9.0f / 16);
    const float z = BikeController::instance->transform().position().z;
    for (const float x : {road.laneLeft(), road.laneRight()}) {
        const Vec4 clip = view.viewProjection * Vec4(x, 0.5f, z, 1);
        ASSERT_GT(clip.w, 0);
        EXPECT_LE(std::abs(clip.x / clip.w), 1.0f) << "lane edge at x = " << x;
        EXPECT_LE(std::abs(clip.y / clip.w), 1.0f) << "lane edge at x = " << x;
    }
}

}  // namespace
}  // namespace ls::test
