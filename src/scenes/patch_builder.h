#pragma once
// The patches of a ride: one template per kind of the environment, the layer that lays them on
// each segment placed ahead, and the cleaning volume that follows the bike behind the camera and
// removes those left behind.
#include "scenes/scene_content.h"

namespace ls {
class Game;
class SceneObject;
}  // namespace ls

namespace ls::scenes {

// `rig` is the camera rig the cleaner travels with, `cleanerZ` the cleaner's place along the
// road relative to the rig (metres, negative: behind the camera). Nothing without patches.
void BuildPatches(Game& game, const EnvironmentDef& env, const RoadDef& road, SceneObject* rig, float rigHeight,
                  float cleanerZ);

}  // namespace ls::scenes
