// The main menu with the test banner showing, at every shape of screen: nothing a player needs
// on the main panel (coins, the shop and chest buttons, the help, the column's buttons) lies
// under the banner's strip, and the chest button stays under every open dialog.
#include <gtest/gtest.h>

#include <string>

#include "ads/test_ad_views.h"
#include "ads/test_banner_ad_service.h"
#include "core/device.h"
#include "core/game.h"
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

TEST(MenuLayout, TheChestButtonIsUnderEveryOpenDialog) {
    MenuWithBanner menu;
    for (const char* dialog : {"SettingsPanel", "ShopPanel", "QuitPanel", "DailyRewardPanel"}) {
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
