#pragma once
// A traffic car: pushes itself forward, looks ahead at an interval and eases off behind
// obstacles, and a few seconds after it comes on the road may change lane once, with its
// indicator flashing. Touching another traffic car takes it off the road.
#include "core/behaviour.h"

namespace ls {

class RigidBody;
class SceneObject;

class TrafficCar : public Behaviour {
public:
    LS_COMPONENT(TrafficCar)

    float moveSpeed = 0;   // current push factor
    float startSpeed = 0;  // cruising push factor, drawn on start
    Ref<RigidBody> car;
    bool isActive = false;  // drives only while set
    float minForce = 0, maxForce = 0;
    Ref<SceneObject> raycastSpot;  // the look-ahead ray runs along its forward direction
    float raycastLength = 30;      // metres
    float raycastUpdate = 0;       // seconds between looks ahead
    float sideMovingRandomize = 7;  // seconds to the lane-change decision
    float sideMoveAmount = 4;       // lane width (m), and sideways speed (m/s) in a change
    float sideMoveTemp = 0;         // x where the change began
    Ref<SceneObject> IndicateLeft, IndicateRight;
    bool canRight = true, canLeft = true;   // neighbouring lanes clear (side sensors)
    bool moveRight = false, moveLeft = false;  // the change under way
    int randomValue = 0;                    // last lane-preference draw

    void VisitRefs(RefVisitor& v) override { v(car, raycastSpot, IndicateLeft, IndicateRight); }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnContact(const Contact& contact) override;
    // Whether a lane change is under way: a change flag set and its lane width not yet covered.
    bool ChangingLane() const;

private:
    Routine RayCast();
    Routine AI_State();
    void StartRoutines();
    void LookAhead();

    bool started_ = false;
    float startDrag_ = 0;
};

// A side sensor of a traffic car: tells the car whether the lane beside it is clear.
class AIMoveTrigger : public Behaviour {
public:
    LS_COMPONENT(AIMoveTrigger)

    bool isRight = false;  // the right-hand (+x) sensor
    Ref<TrafficCar> tCar;

    void VisitRefs(RefVisitor& v) override { v(tCar); }

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    std::span<const std::string_view> TriggerTagsHeard() const override;
    void OnTriggerLeave(Collider& other) override;

private:
    void Mark(const Collider& other, bool clear);
};

}  // namespace ls
