#pragma once
// Turns the handlebar model with the steering input, and back to straight when it stops.
#include "core/behaviour.h"
#include "core/math.h"

namespace ls {

class BikeController;
class SceneObject;

class SteeringWheelLean : public Behaviour {
public:
    LS_COMPONENT(SteeringWheelLean)

    static inline SteeringWheelLean* Instance = nullptr;

    float leanValue = 0.14f;  // tenths of a degree per reference frame (1/60 s) at full input
    Ref<SceneObject> target;  // the handlebar model
    float steerInput = 0;
    Ref<BikeController> racer;
    Quat orginalRotation{1, 0, 0, 0};  // straight ahead, local
    float accelInput = 0;
    bool Rotation = true;          // within 20 degrees of straight
    bool StartControlls = false;   // moves only from "GO !" to the ride's end
    float rotationY = 0;           // world yaw of the handlebar, 0..360 degrees
    float leanAmount = 0;

    void VisitRefs(RefVisitor& v) override { v(target, racer); }

    void OnEnable() override;
    void Start() override;
    void Update() override;

protected:
    void OnRemoved() override;
};

}  // namespace ls
