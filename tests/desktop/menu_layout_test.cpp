// The main menu with the test banner showing, at every shape of screen: nothing a player needs
// on the main panel (coins, the shop and chest buttons, the help, the column's buttons) lies
// under the banner's strip, and the chest button stays under every open dialog.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "ads/test_ad_views.h"
#include "ads/test_banner_ad_service.h"
#include "core/device.h"
#include "core/game.h"
#include "core/picture.h"
#include "core/render_components.h"
#include "platform/sdl/scene_renderer.h"
#include "scenes/game_scenes.h"
#include "support/game_content.h"
#include "support/ui_layout_checks.h"

namespace ls::test {
namespace {

using desktop::UiElement;

// The main menu as a first start shows it, the help included, with the test banner loaded.
struct MenuWithBanner {
    MenuWithBanner() {
        TestAdSettings quick;
        quick.latency = 0.05;
        views = InstallTestAdServices(game, quick);
        scenes::RegisterGameScenes(game, GameContent());
        game.LoadSceneNow(scenes::kMainMenuScene);
        for (int i = 0; i < 20; ++i) game.Frame(1.0 / 60);
    }
    std::vector<UiElement> LayoutAt(const Screen& screen) { return test::LayoutAt(game, screen); }
    Game game;
    TestAdViews* views = nullptr;
};

TEST(MenuLayout, NothingOfTheMainPanelLiesUnderTheBannerAtAnyShapeOfScreen) {
    MenuWithBanner menu;
    ASSERT_NE(menu.views->banner->VisibleBanner(), nullptr);
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        const std::vector<UiElement> layout = menu.LayoutAt(screen);
        const UiElement* banner = ShownBanner(layout);
        ASSERT_NE(banner, nullptr);
        int checked = 0;
        for (const char* needed : {"CoinBox", "Coins", "ShopButton", "ChestButton", "ChestTimer", "HelpOverlay",
                                   "PlayButton", "GarageButton", "SettingsButton", "QuitButton"})
            EXPECT_NE(FindShown(layout, needed), nullptr) << needed << " is not shown";
        for (const UiElement& e : layout) {
            if (e.canvasIndex == banner->canvasIndex || !IsWidget(e, screen.size)) continue;
            if (!e.object->GetComponent<Button>() && !e.object->GetComponent<Label>()) continue;
            ++checked;
            EXPECT_LT(Overlap(e.rect, banner->rect), 1.0f) << e.object->name() << " lies under the banner";
        }
        EXPECT_GT(checked, 15);
    }
}

constexpr const char* kDialogs[] = {"SettingsPanel", "ShopPanel", "QuitPanel", "DailyRewardPanel"};

// A widget by its path and its rectangle, for a failure's message.
std::string Describe(const UiElement& e) {
    std::string path = e.object->name();
    for (const SceneObject* p = e.object->parent(); p && p->parent(); p = p->parent())
        path = p->name() + "/" + path;
    char rect[96];
    std::snprintf(rect, sizeof rect, " (%.0f,%.0f)-(%.0f,%.0f)", e.rect.min.x, e.rect.min.y,
                  e.rect.max.x, e.rect.max.y);
    return path + rect;
}

// Every panel the player moves through, over the coin box that stays on top: at every shape of
// screen no two of its shown widgets overlap (the portrait garage once had its back button under
// the coins).
TEST(MenuLayout, NoTwoShownWidgetsOfAPanelOverlapAtAnyShapeOfScreen) {
    MenuWithBanner menu;
    SceneObject* canvas = menu.game.FindByName("MenuCanvas");
    const char* const panels[] = {"MainPanel", "GaragePanel", "ModePanel", "StagePanel",
                                  "EnvironmentPanel"};
    for (const char* panel : panels) canvas->Find(panel)->SetActive(false);
    // The first start's help note lies over the main panel until it times out.
    canvas->Find("HelpOverlay")->SetActive(false);
    for (const char* shown : panels) {
        SceneObject* panel = canvas->Find(shown);
        panel->SetActive(true);
        for (const Screen& screen : kScreens) {
            SCOPED_TRACE(std::string(shown) + " at " + screen.name);
            const std::vector<UiElement> layout = menu.LayoutAt(screen);
            std::vector<const UiElement*> widgets;
            for (const UiElement& e : layout)
                if (e.canvasIndex == layout.front().canvasIndex && IsWidget(e, screen.size) &&
                    IsSeen(e))
                    widgets.push_back(&e);
            ASSERT_GT(widgets.size(), 6u);
            for (size_t i = 0; i < widgets.size(); ++i)
                for (size_t j = i + 1; j < widgets.size(); ++j) {
                    const UiElement& a = *widgets[i];
                    const UiElement& b = *widgets[j];
                    if (IsAncestor(a.object, b.object) || IsAncestor(b.object, a.object)) continue;
                    // A list entry's highlight is a frame just around it, by design.
                    if (a.object->name() == "Selected" || b.object->name() == "Selected") continue;
                    EXPECT_LT(Overlap(a.rect, b.rect), 1.0f)
                        << Describe(a) << " and " << Describe(b);
                }
        }
        panel->SetActive(false);
    }
}

// The stand's glowing rim is seen whole or not at all: where the garage's boxes cover the stand's
// front (on a wide screen) the rim is hidden, or its lit front would show as a small blue patch
// in the gap between the boxes; on the main menu and in a tall garage it rings the stand.
TEST(MenuLayout, TheStandsRimIsNotCutByTheGaragesBoxes) {
    MenuWithBanner menu;
    SceneObject* canvas = menu.game.FindByName("MenuCanvas");
    SceneObject* rim = menu.game.FindByName("Rim");
    const SceneObject* cameraObject = menu.game.FindByName("MenuCamera");
    ASSERT_TRUE(canvas && rim && cameraObject);
    const Camera* camera = cameraObject->GetComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    canvas->Find("HelpOverlay")->SetActive(false);
    for (const bool garage : {false, true}) {
        canvas->Find("MainPanel")->SetActive(!garage);
        canvas->Find("GaragePanel")->SetActive(garage);
        int seen = 0;
        for (const Screen& screen : kScreens) {
            SCOPED_TRACE(std::string(garage ? "garage" : "main menu") + " at " + screen.name);
            const std::vector<UiElement> layout = menu.LayoutAt(screen);
            if (!rim->activeInHierarchy()) continue;
            ++seen;
            // The rim's front: the lowest point on the screen of its ring's bottom edge.
            const desktop::CameraView view = desktop::MakeCameraView(
                *camera, cameraObject->transform().position(), cameraObject->transform().rotation(),
                screen.size.x / screen.size.y);
            const Bounds bounds = rim->GetComponent<MeshRenderer>()->worldBounds();
            Vec2 front{0, 1e9f};
            for (int step = 0; step < 72; ++step) {
                const float a = glm::radians(5.0f * static_cast<float>(step));
                const Vec3 p = bounds.center + Vec3{bounds.extents.x * std::cos(a), -bounds.extents.y,
                                                    bounds.extents.z * std::sin(a)};
                const Vec4 clip = view.viewProjection * Vec4(p, 1);
                ASSERT_GT(clip.w, 0);
                const Vec2 pixel = (Vec2(clip) / clip.w * 0.5f + 0.5f) * screen.size;
                if (pixel.y < front.y) front = pixel;
            }
            const Vec2 justAbove = front + Vec2{0, 4};
            for (const char* box : {"InfoBox", "UpgradeBox"})
                if (const UiElement* e = FindShown(layout, box)) {
                    EXPECT_FALSE(e->rect.Contains(justAbove)) << "the rim's front lies behind the " << box;
                }
        }
        EXPECT_GE(seen, garage ? 2 : 5) << "the rim shows in the tall garages and on every main menu";
    }
}

// Every dialog, at every shape of screen, keeps clear of the banner's strip: its box, title and
// buttons lie below it (the settings' title was once under the banner at 21:9).
TEST(MenuLayout, NoDialogReachesUnderTheBannerAtAnyShapeOfScreen) {
    MenuWithBanner menu;
    for (const char* dialog : kDialogs) {
        SceneObject* panel = menu.game.FindByName("MenuCanvas")->Find(dialog);
        ASSERT_NE(panel, nullptr);
        panel->SetActive(true);
        for (const Screen& screen : kScreens) {
            SCOPED_TRACE(std::string(dialog) + " at " + screen.name);
            const std::vector<UiElement> layout = menu.LayoutAt(screen);
            const UiElement* banner = ShownBanner(layout);
            ASSERT_NE(banner, nullptr);
            int checked = 0;
            for (const UiElement& e : layout) {
                if (!IsAncestor(panel, e.object) || !IsWidget(e, screen.size)) continue;
                ++checked;
                EXPECT_LT(Overlap(e.rect, banner->rect), 1.0f)
                    << Describe(e) << " lies under the banner";
            }
            EXPECT_GE(checked, 4);
        }
        panel->SetActive(false);
    }
}

// The chest's day pictures keep their shape on the narrow cards of a tall screen.
TEST(MenuLayout, TheChestsDayPicturesKeepTheirShapeAtAnyShapeOfScreen) {
    MenuWithBanner menu;
    SceneObject* panel = menu.game.FindByName("MenuCanvas")->Find("DailyRewardPanel");
    panel->SetActive(true);
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        const std::vector<UiElement> layout = menu.LayoutAt(screen);
        int pictures = 0;
        for (const UiElement& e : layout) {
            if (e.object->name() != "Reward" || !IsAncestor(panel, e.object)) continue;
            ++pictures;
            const Vec2 size = e.rect.size();
            ASSERT_GT(size.y, 10);
            EXPECT_NEAR(size.x / size.y, 1.0f, 0.02f) << Describe(e) << " is squashed";
        }
        EXPECT_EQ(pictures, 7);
    }
}

// The quit question with no promotion banner to show is its question and its buttons, with no
// empty room between them; once a banner has its picture, the banners' row opens between them.
TEST(MenuLayout, TheQuitQuestionHoldsOnlyWhatItShows) {
    MenuWithBanner menu;
    SceneObject* panel = menu.game.FindByName("MenuCanvas")->Find("QuitPanel");
    panel->SetActive(true);
    const SceneObject* question = panel->Find("Box/Title");
    // The room between the question and the buttons, and a button's height, in window pixels.
    auto gap = [question](const std::vector<UiElement>& layout) {
        const UiElement* title = nullptr;
        for (const UiElement& e : layout)
            if (e.object == question) title = &e;
        const UiElement* stay = FindShown(layout, "StayButton");
        EXPECT_TRUE(title && stay);
        if (!title || !stay) return std::pair{0.0f, 0.0f};
        return std::pair{title->rect.min.y - stay->rect.max.y, stay->rect.size().y};
    };
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(std::string("no banner at ") + screen.name);
        const std::vector<UiElement> layout = menu.LayoutAt(screen);
        const auto [between, button] = gap(layout);
        EXPECT_LT(between, button) << "empty room between the question and its buttons";
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(FindShown(layout, "BackBanner" + std::to_string(i)), nullptr)
                << "a clear banner takes room";
    }
    // A banner's picture arrives.
    SceneObject* banner = menu.game.FindByName("BackBanner2");
    ASSERT_NE(banner, nullptr);
    banner->SetActive(true);
    Image* image = banner->GetComponent<Image>();
    auto picture = std::make_shared<Picture>();
    picture->width = picture->height = 1;
    picture->rgba = {200, 40, 40, 255};
    image->picture = picture;
    image->tint = {1, 1, 1, 1};
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(std::string("a banner at ") + screen.name);
        const std::vector<UiElement> layout = menu.LayoutAt(screen);
        const UiElement* shown = FindShown(layout, "BackBanner2");
        ASSERT_NE(shown, nullptr);
        const auto [between, button] = gap(layout);
        EXPECT_GT(between, shown->rect.size().y) << "no room for the banners";
        EXPECT_LT(Overlap(shown->rect, FindShown(layout, "StayButton")->rect), 1.0f);
    }
}

TEST(MenuLayout, TheChestButtonIsUnderEveryOpenDialog) {
    MenuWithBanner menu;
    for (const char* dialog : kDialogs) {
        for (const Screen& screen : {kScreens[0], kScreens[3]}) {
            SCOPED_TRACE(std::string(dialog) + " at " + screen.name);
            SceneObject* panel = menu.game.FindByName("MenuCanvas")->Find(dialog);
            ASSERT_NE(panel, nullptr);
            panel->SetActive(true);
            const std::vector<UiElement> layout = menu.LayoutAt(screen);
            const UiElement* chest = FindShown(layout, "ChestButton");
            ASSERT_NE(chest, nullptr);
            // A tap on the chest's place reaches the dialog, not the chest behind it.
            Button* hit = desktop::HitTestButton(menu.game, chest->rect.center(), screen.size);
            EXPECT_NE(hit, chest->object->GetComponent<Button>());
            int chestIndex = -1, panelIndex = -1;
            for (size_t i = 0; i < layout.size(); ++i) {
                if (layout[i].object == chest->object) chestIndex = static_cast<int>(i);
                if (layout[i].object == panel) panelIndex = static_cast<int>(i);
            }
            EXPECT_LT(chestIndex, panelIndex) << "the chest is drawn over the dialog";
            panel->SetActive(false);
        }
    }
}

}  // namespace
}  // namespace ls::test
