#pragma once
// Lane changes after a traffic car's first, now and then for as long as it drives: each one is
// signalled with the car's indicator a moment before it moves, goes only into a lane of the
// road and only when the car's side sensor finds that lane clear. The move itself is the car's
// own lane change. Counted down frame by frame, so that a car's first showing costs no routine.
#include "core/behaviour.h"

namespace ls {

class RigidBody;
class TrafficCar;

class LaneChanges : public Behaviour {
  public:
    LS_COMPONENT(LaneChanges)

    float everyMin = 4, everyMax = 8;  // seconds between two changes
    float signal = 0.8f;               // seconds the indicator shows before the car moves
    // The road's lanes: the left edge of the first (metres, x), their width and count.
    float laneLeft = 0, laneWidth = 4;
    int lanes = 1;
    float mirrorReach = 12;  // metres along the road within which a bike beside it holds it back
    int pending = 0;         // -1 left, 1 right: signalled, about to move; 0 none

    void OnEnable() override;
    void Update() override;

    // The lane the car is in, by its middle; -1 off the lanes.
    int LaneOf(float x) const;

  private:
    // Gives the signal, or at its end starts the move.
    void Signal();
    void Move();
    // A side the car may change to now, or 0.
    int PickSide();
    bool MayChange(int side) const;
    bool Drives() const;

    Ref<TrafficCar> car_;
    Ref<RigidBody> body_;
    float waitLeft_ = 0;  // game seconds to the next signal, or to the end of the one showing
};

}  // namespace ls
