#pragma once
// Traffic car templates: body and collider on the car's own object, the side sensors, the
// close-pass volume, the indicators and the look-ahead spot.
#include "scenes/scene_content.h"

namespace ls {
class Game;
class SceneObject;
}  // namespace ls

namespace ls::scenes {

// With `carLights` the car throws its headlights on the road and its indicators blink.
SceneObject* BuildCarTemplate(Game& game, const CarTypeDef& type, const TrafficDef& traffic, bool carLights = false);

}  // namespace ls::scenes
