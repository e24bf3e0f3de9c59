#include "world/oncoming_car.h"

#include <cmath>

#include "core/game.h"
#include "core/physics/rigid_body.h"
#include "world/lane_changes.h"
#include "world/opposite_lane_bonus.h"
#include "world/traffic_car.h"
#include "world/world_util.h"

namespace ls {

void OncomingCar::OnEnable() {
    if (!car_) car_ = object().GetComponent<TrafficCar>();
    if (!changes_) changes_ = object().GetComponent<LaneChanges>();
    if (changes_ && everyMax_ < 0) everyMax_ = changes_->everyMax;
    Placed();
}

bool OncomingCar::InOncomingLane(float x) const {
    if (laneWidth <= 0) return false;
    return std::floor((x - laneLeft) / laneWidth) < static_cast<float>(oncomingLanes);
}

// Runs after the car's own showing, which sets it facing along the road.
void OncomingCar::Placed() {
    oncoming = InOncomingLane(transform().position().x);
    transform().SetRotation(oncoming ? Euler(0, 180, 0) : Quat{1, 0, 0, 0});
    if (!changes_) return;
    // The oncoming lanes' drivers hold their lanes; the others change among their own.
    changes_->everyMax = oncoming ? 0 : everyMax_;
    changes_->laneLeft = oncoming ? laneLeft : laneLeft + laneWidth * static_cast<float>(oncomingLanes);
    changes_->lanes = oncoming ? oncomingLanes : lanes - oncomingLanes;
}

void OncomingCar::AfterUpdate() { HoldToOwnLanes(); }

// The car's first change is decided by its own routine, before this step in the same frame, so
// a change it may not make ends before it has moved the car at all.
void OncomingCar::HoldToOwnLanes() {
    if (!car_ || !(car_->moveLeft || car_->moveRight)) return;
    const float to = car_->sideMoveTemp + (car_->moveRight ? car_->sideMoveAmount : -car_->sideMoveAmount);
    const float leftEdge = laneLeft + (oncoming ? 0 : laneWidth * static_cast<float>(oncomingLanes));
    const float rightEdge = oncoming ? laneLeft + laneWidth * static_cast<float>(oncomingLanes)
                                     : laneLeft + laneWidth * static_cast<float>(lanes);
    if (!oncoming && to > leftEdge && to < rightEdge) return;
    car_->moveLeft = false;
    car_->moveRight = false;
    Show(car_->IndicateLeft, false);
    Show(car_->IndicateRight, false);
}

void OncomingCar::Passed() {
    if (oncoming && OppositeLaneBonus::instance) ++OppositeLaneBonus::instance->oncomingPasses;
}

}  // namespace ls
