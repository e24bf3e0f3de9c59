#pragma once
// The loading panel of a menu scene: a canvas over everything with a title and a filling bar,
// hidden; showing it loads `sceneNum` when the bar is full.
namespace ls {
class Game;
class SceneObject;
}  // namespace ls

namespace ls::scenes {

SceneObject* BuildLoadingPanel(Game& game, int sceneNum);

}  // namespace ls::scenes
