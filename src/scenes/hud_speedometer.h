#pragma once
// The ride display's speedometer at the bottom of the screen: the speed in whole km/h with its
// caption, and beside it a dial whose needle sweeps over ticks and numbers.
namespace ls {
class Game;
class Label;
class SceneObject;
}  // namespace ls

namespace ls::scenes {

// Builds it under `display`; returns the label with the figure.
Label* BuildHudSpeedometer(Game& game, SceneObject* display);

}  // namespace ls::scenes
