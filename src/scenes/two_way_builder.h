#pragma once
// The parts of a ride scene that only a two-way road has: oncoming driving on every car
// template, and the opposite-lane bonus with its box on the heads-up display.
#include "scenes/scene_content.h"

namespace ls {
class Game;
class SceneObject;
}  // namespace ls

namespace ls::scenes {

// How many of the road's lanes, from the left, carry oncoming traffic.
int OncomingLanes(const RoadDef& road);

// Makes the copies of `carTemplate` face and drive the other way when they come on the road in
// an oncoming lane.
void AddOncomingDriving(Game& game, SceneObject* carTemplate, const RoadDef& road);

// The double line between the two directions, painted over the lane line there on a strip that
// travels with `rig` (at `rigHeight` above the road) from `from` to `to` metres along it.
void BuildCentreLine(Game& game, const EnvironmentDef& env, const RoadDef& road, SceneObject* rig, float rigHeight,
                     float from, float to);

// The bonus for riding the oncoming lanes, its running figure below the HUD's distance box.
void BuildOppositeLaneBonus(Game& game, const TrafficDef& traffic, const RoadDef& road, SceneObject* hudDisplay);

}  // namespace ls::scenes
