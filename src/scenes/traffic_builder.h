#pragma once
// Traffic car templates: body and collider on the car's own object, the side sensors, the
// close-pass volume, the indicators and the look-ahead spot; on a wheel-driven type, its wheel
// colliders and wheel pusher.
#include "scenes/scene_content.h"

namespace ls {
class Game;
class SceneObject;
}  // namespace ls

namespace ls::scenes {

// Metres below the asphalt of the ride's road bed, the solid ground that wheel colliders roll
// on: deeper than the close-pass strips reach under a car, so no car ever touches it.
inline constexpr float kRoadBedDepth = 0.6f;

// With `carLights` the car throws its headlights on the road and its indicators blink.
SceneObject* BuildCarTemplate(Game& game, const CarTypeDef& type, const TrafficDef& traffic, const RoadDef& road,
                             bool carLights = false);

}  // namespace ls::scenes
