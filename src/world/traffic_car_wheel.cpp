#include "world/traffic_car_wheel.h"

#include <algorithm>
#include <cmath>

#include "core/game.h"
#include "core/physics/collider.h"
#include "core/physics/rigid_body.h"

namespace ls {

void TrafficCar_Wheel::Start() {
    car = object().GetComponent<RigidBody>();
    if (car && COM) car->SetCenterOfMass(COM->transform().localPosition());
}

void TrafficCar_Wheel::Update() {
    const float axis = game().input().GetAxis("Vertical");
    // One push per frame that moves the game on: a paused frame runs no physics step, so its
    // push would pile up and hurl the vehicle forward when the game goes on.
    if (car && game().clock().deltaTime > 0) car->AddForce(transform().forward() * moveSpeed);
    const float limit = std::abs(moveSpeed);
    const size_t wheels = std::min(wheel_Colliders.size(), kWheels);
    for (size_t i = 0; i < wheels; ++i) {
        WheelCollider* wheel = wheel_Colliders[i].get();
        if (!wheel) continue;
        wheel->SetSteerAngle(0);
        wheel->SetMotorTorque(std::clamp(axis * moveSpeed, -limit, limit));
    }
}

}  // namespace ls
