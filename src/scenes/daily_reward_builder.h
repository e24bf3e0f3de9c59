#pragma once
// The main menu's daily reward chest: the panel with its row of day cards, the card template,
// the chest button with its countdown, and the chest's manager with the reward table.
#include "scenes/main_menu_scene.h"
#include "scenes/scene_content.h"

namespace ls {
class Daily_Reward_Manager;
}

namespace ls::scenes {

// Fills the menu's chest places; returns the manager.
Daily_Reward_Manager* BuildDailyReward(Game& game, MainMenuScene& menu, const SceneContent& content);

}  // namespace ls::scenes
