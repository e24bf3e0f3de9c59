// The ride's heads-up display and its end panels at every shape of screen: in each mode and
// steering layout, no two shown widgets overlap at 16:9, 4:3, 21:9 and 9:16, and none lies under
// the test banner; and a tall screen keeps the road's width in view.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "ads/test_ad_views.h"
#include "core/device.h"
#include "core/game.h"
#include "core/keys.h"
#include "core/physics/collider.h"
#include "core/physics/physics_world.h"
#include "core/render_components.h"
#include "core/scene_object.h"
#include "platform/sdl/scene_renderer.h"
#include "platform/sdl/ui_layout.h"
#include "ride/bike_controller.h"
#include "ride/game_manager.h"
#include "ride/input_system.h"
#include "ride/wheelie.h"
#include "scenes/game_scenes.h"
#include "support/game_content.h"
#include "support/ui_layout_checks.h"
#include "world/collision_controller.h"
#include "world/level_manager.h"
#include "world/opposite_lane_bonus.h"
#include "world/pass_bonuses.h"
#include "world/pause_menu.h"

namespace ls::test {
namespace {

using desktop::UiElement;

struct RideCase {
    const char* name;
    int mode, stage, steerMode;
    int ending = 0;  // 1: the failed panel shows, with every reason; 2: the complete panel
    bool twoWay = false;
    int bike = 0;
};
constexpr RideCase kRides[] = {
    {"career passes, buttons", 0, 1, 0}, {"career gates, tilt", 0, 2, 1}, {"career distance", 0, 0, 0},
    {"endless", 1, 0, 0},                {"time trial, tilt", 2, 0, 1},   {"endless as laid out", 3, 0, 0},
    {"career failed", 0, 3, 0, 1},       {"endless crashed", 1, 0, 0, 1}, {"career complete", 0, 1, 0, 2},
    {"endless two-way on a wheelie bike, tilt", 1, 0, 1, 0, true, 2},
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
        game.store().SetInt(keys::kTrafficMode, ride.twoWay ? 1 : 0);
        game.store().SetInt(keys::kCurrentBike, ride.bike);
        game.store().SetInt(keys::BikeKey(ride.bike), 3);
        game.LoadSceneNow(scenes::RideScene(env));
        // Past "GO !", when the display and the controls show.
        while (!BikeController::instance || !BikeController::instance->timer) game.Frame(1.0 / 60);
        for (int i = 0; i < 30; ++i) game.Frame(1.0 / 60);
        // A running combo, the oncoming lane's bonus and a wheelie's show at once beside whatever
        // else the mode shows, where the ride has them; the bonuses that would hide their boxes
        // again when the bike is not earning them are held still.
        if (auto* bonuses = GameManager::instance->object().GetComponent<PassBonuses>())
            if (bonuses->comboBox) bonuses->comboBox->SetActive(true);
        if (auto* lane = game.FindObjectOfType<OppositeLaneBonus>()) lane->SetEnabled(false);
        if (auto* wheelie = game.FindObjectOfType<Wheelie>()) wheelie->SetEnabled(false);
        for (const char* box : {"OppositeLaneBox", "WheelieBox"})
            if (SceneObject* o = GameManager::instance->Display->Find(box)) o->SetActive(true);
        if (ride.twoWay) {
            EXPECT_NE(GameManager::instance->Display->Find("OppositeLaneBox"), nullptr);
        }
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
                // The display and the end panels alike keep clear of the banner.
                EXPECT_LT(Overlap(a.rect, banner->rect), 1.0f) << a.object->name() << " under the banner";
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

// The bike runs into a car hard, as the physics would report it.
void CrashIntoACar(Game& game) {
    SceneObject& bike = BikeController::instance->object();
    std::vector<SceneObject*> cars;
    game.FindAllWithTag("Traffic Car", cars);
    ASSERT_FALSE(cars.empty());
    Contact contact;
    contact.thisCollider = bike.GetComponentInChildren<Collider>();
    contact.other = cars.front()->GetComponentInChildren<Collider>(true);
    contact.otherObject = cars.front();
    contact.relativeVelocity = {0, 0, 60};
    ASSERT_TRUE(contact.thisCollider && contact.other);
    bike.GetComponent<CollisionController>()->OnContact(contact);
}

// The shown labels of the end panels whose text is `text`, whatever its case.
int CountShown(const std::vector<UiElement>& layout, std::string text) {
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    int n = 0;
    for (const UiElement& e : layout)
        if (const Label* label = e.object->GetComponent<Label>();
            label && lower(label->text) == lower(text))
            ++n;
    return n;
}

// The failed panel says why once: an endless ride's crash is its title alone, a stage's reasons
// are listed right under its title with no gap for the reasons that did not happen, and the
// summary follows them.
TEST(HudLayout, TheFailedPanelSaysWhyOnce) {
    struct Case {
        const char* name;
        int mode;
        bool crash;  // else the stage's time runs out
        const char* title;
        const char* reason;  // null: none listed
    };
    const Case cases[] = {
        {"endless crash", 1, true, "CRASHED", nullptr},
        {"endless as laid out, crash", 3, true, "CRASHED", nullptr},
        {"stage crash", 0, true, "MISSION FAILED", "Crashed"},
        {"stage time up", 0, false, "MISSION FAILED", "Time is up"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RideScene scene({c.name, c.mode, 3, 0});
        Game& game = scene.game;
        if (c.crash) {
            CrashIntoACar(game);
        } else {
            LevelManager::instance->currentTimeSeconds = 0.5f;  // the clock runs out next frame
        }
        for (int i = 0; i < 60 * 6 && !GameManager::instance->LevelFailedPNL->activeInHierarchy();
             ++i)
            game.Frame(1.0 / 60);
        ASSERT_TRUE(GameManager::instance->LevelFailedPNL->activeInHierarchy());
        for (const Screen& screen : {kScreens[0], kScreens[3]}) {
            SCOPED_TRACE(screen.name);
            const std::vector<UiElement> layout = scene.LayoutAt(screen);
            EXPECT_EQ(CountShown(layout, c.title), 1);
            EXPECT_EQ(CountShown(layout, "crashed"), c.crash ? 1 : 0);
            const UiElement* title = nullptr;
            const UiElement* reason = nullptr;
            const UiElement* firstRow = nullptr;  // the summary's
            for (const UiElement& e : layout) {
                const Label* label = e.object->GetComponent<Label>();
                if (!label || !IsAncestor(GameManager::instance->LevelFailedPNL.get(), e.object))
                    continue;
                if (label->text == c.title) title = &e;
                if (c.reason && label->text == c.reason) reason = &e;
                if (e.object->name() == "Distance") firstRow = &e;
            }
            ASSERT_TRUE(title && firstRow);
            const float row = 40 * firstRow->scale;  // one row, in window pixels
            if (c.reason) {
                ASSERT_NE(reason, nullptr) << c.reason << " is not listed";
                EXPECT_LT(title->rect.min.y - reason->rect.max.y, row) << "a gap under the title";
                EXPECT_LT(reason->rect.min.y - firstRow->rect.max.y, row)
                    << "a gap under the reason";
            } else {
                EXPECT_LT(title->rect.min.y - firstRow->rect.max.y, row) << "a gap under the title";
            }
        }
    }
}

// Every text of the end and pause panels reads at a glance on every shape of screen, a phone held
// upright too: none is smaller than a fortieth of the screen's short side, as on a wide screen;
// the panel keeps on the screen and clear of the banner, and on a tall screen off the bike.
TEST(HudLayout, TheEndAndPausePanelsReadOnEveryShapeOfScreen) {
    struct Case {
        const char* name;
        RideCase ride;
        bool pause;
    };
    const Case cases[] = {
        {"failed, every reason", kRides[6], false},
        {"complete", kRides[8], false},
        {"paused", kRides[0], true},
    };
    for (const Case& c : cases) {
        RideScene scene(c.ride);
        const char* panelName = c.pause ? "Pause" : c.ride.ending == 1 ? "LevelFailed" : "LevelComplete";
        if (c.pause) {
            PauseMenu* pause = scene.game.FindObjectOfType<PauseMenu>();
            ASSERT_NE(pause, nullptr);
            pause->Pause();
        }
        for (const Screen& screen : kScreens) {
            SCOPED_TRACE(std::string(c.name) + " at " + screen.name);
            const std::vector<UiElement> layout = scene.LayoutAt(screen);
            const UiElement* panel = FindShown(layout, panelName);
            ASSERT_NE(panel, nullptr);
            const UiElement* box = nullptr;
            float smallest = 1e9f;
            int texts = 0;
            for (const UiElement& e : layout) {
                if (!IsAncestor(panel->object, e.object)) continue;
                if (e.object->name() == "Box" && e.object->parent() == panel->object) box = &e;
                const Label* label = e.object->GetComponent<Label>();
                if (!label || label->text.empty()) continue;
                ++texts;
                smallest = std::min(smallest, label->fontSize * e.scale);
            }
            ASSERT_NE(box, nullptr);
            ASSERT_GT(texts, 5);
            const float shortSide = std::min(screen.size.x, screen.size.y);
            EXPECT_GE(smallest, shortSide / 40) << "the smallest text, in window pixels";
            EXPECT_GE(box->rect.min.x, -0.5f);
            EXPECT_LE(box->rect.max.x, screen.size.x + 0.5f);
            EXPECT_GE(box->rect.min.y, -0.5f);
            EXPECT_LE(box->rect.max.y, screen.size.y + 0.5f);
            // The pause takes the banner down; the end panels show with it.
            const UiElement* banner = ShownBanner(layout);
            ASSERT_TRUE(banner || c.pause);
            if (banner) {
                EXPECT_LE(box->rect.max.y, banner->rect.min.y + 0.5f) << "the panel reaches under the banner";
            }
            // A tall screen has room for the panel above the bike, which stands low in its view.
            if (screen.size.y <= screen.size.x) continue;
            const Camera* camera = scene.game.FindObjectOfType<Camera>();
            ASSERT_NE(camera, nullptr);
            const desktop::CameraView view =
                desktop::MakeCameraView(*camera, camera->transform().position(), camera->transform().rotation(),
                                        screen.size.x / screen.size.y);
            const Vec4 clip = view.viewProjection * Vec4(BikeController::instance->transform().position() + Vec3{0, 0.8f, 0}, 1);
            ASSERT_GT(clip.w, 0);
            const Vec2 bike = (Vec2(clip) / clip.w * 0.5f + 0.5f) * screen.size;
            EXPECT_FALSE(box->rect.Contains(bike)) << "the panel covers the bike";
        }
    }
}

// A phone held upright reads its speed at a glance: on a tall screen the speedometer's figure,
// caption and dial numbers are no smaller than on a wide one (a sixtieth of the short side), and
// the speedometer stays off the bike.
TEST(HudLayout, TheSpeedometerReadsOnATallScreen) {
    for (const RideCase& ride : {kRides[0], kRides[9]}) {
        RideScene scene(ride);
        for (const Screen& screen : kScreens) {
            if (screen.size.y <= screen.size.x) continue;
            SCOPED_TRACE(std::string(ride.name) + " at " + screen.name);
            const std::vector<UiElement> layout = scene.LayoutAt(screen);
            const UiElement* group = FindShown(layout, "SpeedGroup");
            ASSERT_NE(group, nullptr);
            float smallest = 1e9f;
            int texts = 0;
            for (const UiElement& e : layout) {
                const Label* label = e.object->GetComponent<Label>();
                if (!label || label->text.empty() || !IsAncestor(group->object, e.object)) continue;
                ++texts;
                smallest = std::min(smallest, label->fontSize * e.scale);
            }
            EXPECT_GE(texts, 7) << "the figure, its caption and the dial's numbers";
            EXPECT_GE(smallest, std::min(screen.size.x, screen.size.y) / 60) << "the smallest text, in window pixels";
            const Camera* camera = scene.game.FindObjectOfType<Camera>();
            ASSERT_NE(camera, nullptr);
            const desktop::CameraView view = desktop::MakeCameraView(
                *camera, camera->transform().position(), camera->transform().rotation(), screen.size.x / screen.size.y);
            const Vec4 clip = view.viewProjection * Vec4(BikeController::instance->transform().position(), 1);
            ASSERT_GT(clip.w, 0);
            const Vec2 bike = (Vec2(clip) / clip.w * 0.5f + 0.5f) * screen.size;
            EXPECT_LT(group->rect.max.y, bike.y) << "the speedometer covers the bike";
        }
    }
}

// A stage's message reads at a glance on a phone held upright: on a tall screen its text is no
// smaller than a fortieth of the short side (it is laid out for a wide one).
TEST(HudLayout, TheStagesMessageReadsOnATallScreen) {
    RideScene scene(kRides[0]);
    for (const Screen& screen : kScreens) {
        if (screen.size.y <= screen.size.x) continue;
        SCOPED_TRACE(screen.name);
        const std::vector<UiElement> layout = scene.LayoutAt(screen);
        const UiElement* message = FindShown(layout, "Message");
        ASSERT_NE(message, nullptr);
        const Label* label = message->object->GetComponent<Label>();
        ASSERT_TRUE(label && !label->text.empty());
        EXPECT_GE(label->fontSize * message->scale, std::min(screen.size.x, screen.size.y) / 40);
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
