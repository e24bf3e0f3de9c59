#pragma once
// The main menu's cross-promotion: the VUM_Manager with the settings of promo.json, and a
// VUM_Handler on each banner place of the menu (main banners 1 to 3, and back-screen banners 1
// to 3 in the quit question), its button bound to the handler's FncBtnPress.
#include "scenes/scene_content.h"

namespace ls {
class Game;
}

namespace ls::scenes {

struct MainMenuScene;

void BuildPromotion(Game& game, const MainMenuScene& menu, const PromoDef& promo);

}  // namespace ls::scenes
