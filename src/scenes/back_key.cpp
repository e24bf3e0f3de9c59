#include "scenes/back_key.h"

#include "core/game.h"
#include "menus/menu_back_key.h"
#include "world/pause_menu.h"

namespace ls::scenes {

bool PressBackKey(Game& game) {
    // A page that covers the whole game (an ad, or the panel before one) takes the key, so
    // nothing beneath it pauses, resumes or closes a panel.
    if (game.covered()) return true;
    if (MenuBackKey* menu = game.FindObjectOfType<MenuBackKey>()) {
        menu->Back();
        return true;
    }
    PauseMenu* pause = game.FindObjectOfType<PauseMenu>();
    if (!pause) return false;
    if (pause->pauseMenu && pause->pauseMenu->activeInHierarchy()) pause->Resume();
    else pause->Pause();
    return true;
}

}  // namespace ls::scenes
