#pragma once
// Scene 0, the start screen: title art, the privacy consent panel and the loading panel into
// the main menu.
namespace ls {
class Game;
}

namespace ls::scenes {

struct SceneContent;

void BuildStartScreenScene(Game& game, const SceneContent& content);

}  // namespace ls::scenes
