#pragma once
// The road segment templates of an environment: surface, lane markings, the solid barriers
// tagged "Road" on both edges, the trigger that brings the next segment, the checkpoint gate
// with its "Check" volume, and the road-side scenery, all from primitives.
#include <vector>

#include "scenes/scene_content.h"

namespace ls {
class Game;
class SceneObject;
}  // namespace ls

namespace ls::scenes {

// One template per segment of the environment, in road order. Each root carries the ground
// mesh whose length along the road spaces the segments; segments are modelled across x,
// since the road pool turns each copy a quarter turn about y.
std::vector<SceneObject*> BuildSegmentTemplates(Game& game, const EnvironmentDef& env, const RoadDef& road,
                                                int envIndex);

// The first segment's ground, road and barriers running on behind its start (looks only: no
// volume, trigger or scenery), so the view from the start line sees road under the camera on
// every screen shape. A live object; none for an environment without segments.
SceneObject* BuildLeadIn(Game& game, const EnvironmentDef& env, const RoadDef& road);

// Metres from a segment root to the start of its road (the root sits at the middle).
inline float SegmentStart(const EnvironmentDef& env) { return -env.segmentLength / 2; }

}  // namespace ls::scenes
