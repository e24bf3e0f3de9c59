#pragma once
// A traffic car wandering sideways within its lane, as drivers do: it heads for a place up to
// `reach` either side of its lane's middle, keeps there a while, then picks another. Wide
// vehicles reach the lane lines, so riding on a line is never safe for long. It holds still
// while the car changes lane, and off the lanes (a car on the shoulder).
#include "core/behaviour.h"

namespace ls {

class RigidBody;
class TrafficCar;

class LaneDrift : public Behaviour {
  public:
    LS_COMPONENT(LaneDrift)

    float reach = 0;                 // metres either side of the lane's middle
    float speed = 0.6f;              // sideways metres per second while wandering
    float holdMin = 2, holdMax = 4;  // seconds the car keeps to a place
    // The road's lanes: the left edge of the first (metres, x), their width and count.
    float laneLeft = 0, laneWidth = 4;
    int lanes = 1;
    float offset = 0;    // metres off the lane's middle, now
    float target = 0;    // metres off it, where the car is heading
    float velocity = 0;  // sideways metres per second in the last frame

    void OnEnable() override;
    void Update() override;

  private:
    // The middle of the lane under `x`, if there is one.
    bool LaneMiddle(float x, float& middle) const;

    Ref<TrafficCar> car_;
    Ref<RigidBody> body_;
    float holdLeft_ = 0;
};

}  // namespace ls
