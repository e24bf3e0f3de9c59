#pragma once
// Traffic car templates: body and collider on the car's own object, the side sensors, the
// close-pass volume, the indicators and the look-ahead spot.
#include "scenes/scene_content.h"

namespace ls {
class Game;
class SceneObject;
}  // namespace ls

namespace ls::scenes {

SceneObject* BuildCarTemplate(Game& game, const CarTypeDef& type, const TrafficDef& traffic);

}  // namespace ls::scenes
