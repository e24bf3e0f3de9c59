#pragma once
// A ride scene of one environment, as the designer laid it out.
#include "scenes/scene_content.h"

namespace ls {
class Game;
}

namespace ls::scenes {

// Builds the ride of environment `env` (scene `sceneIndex`, which its loading panel reloads).
void BuildRideScene(Game& game, const SceneContent& content, int env, int sceneIndex);

// Names of objects other code looks up in a ride scene.
inline constexpr const char* kTrafficSpawnerName = "TrafficSpawner";
inline constexpr const char* kRecyclerName = "Recycler";
inline constexpr const char* kCameraRigName = "CameraRig";

}  // namespace ls::scenes
