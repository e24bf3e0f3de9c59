#pragma once
// Scene 1, the main menu: the hub panel with the coin label, settings, garage, mode, career
// stage and environment lists, coin shop, quit question, help overlay and loading panel, over
// a lit bike stand that the menu camera circles.
//
// The ad and promotion code attach their own widgets to the places named here: the banner
// strip, the daily chest panel and its button, the three main banners and the three banners
// of the quit question. Each starts hidden and empty.
#include <array>

namespace ls {
class Game;
class SceneObject;
class MainMenu;
}  // namespace ls

namespace ls::scenes {

struct SceneContent;

struct MainMenuScene {
    MainMenu* mainMenu = nullptr;
    SceneObject* canvas = nullptr;  // the menu's screen layer
    SceneObject *topBar = nullptr, *mainPanel = nullptr, *settings = nullptr, *garage = nullptr;
    SceneObject *modes = nullptr, *stages = nullptr, *environments = nullptr;
    SceneObject *shop = nullptr, *quitQuestion = nullptr, *help = nullptr, *loading = nullptr;
    // Places for the ad code.
    SceneObject *bannerStrip = nullptr, *dailyRewardPanel = nullptr, *chestButton = nullptr;
    // Places for the promotion code: image widgets with a button each.
    std::array<SceneObject*, 3> mainBanners{}, backBanners{};
};

MainMenuScene BuildMainMenuScene(Game& game, const SceneContent& content);

}  // namespace ls::scenes
