#pragma once
// Two-way roads: a traffic car that comes on the road in one of the left lanes faces and drives
// the other way, keeps to its lane and is passed head-on; one in the right lanes changes lane
// only among those. Each showing decides afresh, so a pooled car serves either direction.
#include "core/behaviour.h"

namespace ls {

class LaneChanges;
class TrafficCar;

class OncomingCar : public Behaviour {
  public:
    LS_COMPONENT(OncomingCar)

    // The road's lanes: the left edge of the first (metres, x), their width and count; the
    // first `oncomingLanes` of them carry oncoming traffic.
    float laneLeft = 0, laneWidth = 4;
    int lanes = 1;
    int oncomingLanes = 0;
    bool oncoming = false;  // this showing drives toward the bike

    void OnEnable() override;
    void AfterUpdate() override;

    // The car has been put in its lane: it takes that lane's direction. The pool shows a car
    // before the spawner moves it, so the spawner tells it here.
    void Placed();

    // Told by the car's close-pass volume when the bike has scored it.
    void Passed();
    // Whether world `x` lies in an oncoming lane.
    bool InOncomingLane(float x) const;

  private:
    // Ends a change that the car's own decision started toward a lane it may not take.
    void HoldToOwnLanes();

    Ref<TrafficCar> car_;
    Ref<LaneChanges> changes_;
    float everyMax_ = -1;  // the lane changes' own, kept while an oncoming showing turns them off
};

}  // namespace ls
