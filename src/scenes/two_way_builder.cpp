/*
 * Splits a road into oncoming lanes on the left and the rest, and gives that split to the cars,
 * the road paint and the bonus. All three take it from OncomingLanes, so the painted line and the
 * strip that pays stay in step with the lanes the cars are told are oncoming.
 */
#include "scenes/two_way_builder.h"

#include <algorithm>

#include "core/game.h"
#include "core/ui.h"
#include "scenes/build_util.h"
#include "scenes/orientation_layout.h"
#include "world/oncoming_car.h"
#include "world/opposite_lane_bonus.h"

namespace ls::scenes {

namespace {
const Color kOncoming{1.0f, 0.55f, 0.25f, 1};
}  // namespace

// Integer division leaves an odd lane to the rider's own side: 5 lanes give 2 oncoming, 3 give 1.
// The floor of 1 matters for a single lane, where the half is 0.
int OncomingLanes(const RoadDef& road) { return std::max(1, road.lanes / 2); }

void AddOncomingDriving(Game& game, SceneObject* carTemplate, const RoadDef& road) {
    (void)game;
    // Last of the car's parts, so that it turns the car after the car's own showing.
    carTemplate->AddComponent<OncomingCar>([&](OncomingCar& o) {
        o.laneLeft = road.laneLeft();
        o.laneWidth = road.laneWidth;
        o.lanes = road.lanes;
        o.oncomingLanes = OncomingLanes(road);
    });
}

void BuildCentreLine(Game& game, const EnvironmentDef& env, const RoadDef& road, SceneObject* rig, float rigHeight,
                     float from, float to) {
    // Right edge of the last oncoming lane, taken relative to the road's centre: four 3 m lanes
    // starting at -6 around centre 0 give -6 + 6 - 0 = 0.
    const float x = road.laneLeft() + road.laneWidth * static_cast<float>(OncomingLanes(road)) - road.centre();
    const float length = to - from, z = (from + to) / 2;
    // Just above the lane dashes, which it hides, and the two lines on it.
    Mesh(game, rig, "CentreStrip", PrimitiveMesh::Box, {x, 0.052f - rigHeight, z}, {0.4f, 0.024f, length},
         env.palette.asphalt);
    // Each line spans 0.065 to 0.175 from the middle, inside the strip's half-width of 0.2. Its
    // underside at 0.063 sinks just below the strip's top at 0.064, so no gap shows.
    for (const float side : {-0.12f, 0.12f})
        Mesh(game, rig, "CentreLine", PrimitiveMesh::Box, {x + side, 0.066f - rigHeight, z}, {0.11f, 0.006f, length},
             env.palette.edgeLine);
}

void BuildOppositeLaneBonus(Game& game, const TrafficDef& traffic, const RoadDef& road, SceneObject* hudDisplay) {
    // Below the distance and the combo box.
    SceneObject* box = UiBox(game, hudDisplay, "OppositeLaneBox", {0, 1}, {150, -260}, {260, 64});
    AddImage(box, {0, 0, 0, 0.4f}, "rounded");
    AddLabel(UiBox(game, box, "Caption", {0.5f, 0.5f}, {-50, 0}, {146, 56}), "ONCOMING", 22, kOncoming,
             TextAlign::Left, true);
    Label* amount = AddLabel(UiBox(game, box, "Amount", {0.5f, 0.5f}, {73, 0}, {98, 56}), "+0", 32,
                             {1.0f, 0.82f, 0.25f, 1}, TextAlign::Right, true);
    ShiftInPortrait(box, {0, -kBannerClearance});
    game.CreateObject("OppositeLane")->AddComponent<OppositeLaneBonus>([&](OppositeLaneBonus& b) {
        b.oncomingLeft = road.laneLeft();
        // The same edge as in BuildCentreLine, but without subtracting the road's centre.
        b.oncomingRight = road.laneLeft() + road.laneWidth * static_cast<float>(OncomingLanes(road));
        b.bonusSpeed = traffic.twoWayBonusSpeed;
        b.coinsPerSecond = traffic.twoWayBonusPerSecond;
        b.display = box;
        b.amount = amount;
    });
}

}  // namespace ls::scenes
