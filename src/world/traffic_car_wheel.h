#pragma once
// A wheel-driven vehicle pusher: drives its four wheels from the vertical control axis.
#include <vector>

#include "core/behaviour.h"

namespace ls {

class RigidBody;
class SceneObject;
class WheelCollider;

class TrafficCar_Wheel : public Behaviour {
public:
    LS_COMPONENT(TrafficCar_Wheel)

    static constexpr size_t kWheels = 4;

    float moveSpeed = 0;  // push, and the largest motor torque
    Ref<RigidBody> car;
    Ref<SceneObject> COM;  // centre of mass marker
    std::vector<Ref<WheelCollider>> wheel_Colliders;

    void VisitRefs(RefVisitor& v) override { v(car, COM, wheel_Colliders); }

    void Start() override;
    void Update() override;
};

}  // namespace ls
