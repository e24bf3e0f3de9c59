#include "world/lane_drift.h"

#include <algorithm>
#include <cmath>

#include "core/game.h"
#include "core/physics/rigid_body.h"
#include "world/traffic_car.h"

namespace ls {

void LaneDrift::OnEnable() {
    car_ = object().GetComponent<TrafficCar>();
    body_ = object().GetComponent<RigidBody>();
    // Shown where the spawner put it, in its lane's middle; it keeps there a moment first.
    target = 0;
    velocity = 0;
    float middle = 0;
    offset = LaneMiddle(transform().position().x, middle) ? transform().position().x - middle : 0;
    holdLeft_ = holdMin > 0 ? game().random().Range(0.0f, holdMin) : 0;
}

bool LaneDrift::LaneMiddle(float x, float& middle) const {
    if (laneWidth <= 0) return false;
    const float lane = std::floor((x - laneLeft) / laneWidth);
    if (lane < 0 || lane >= static_cast<float>(lanes)) return false;
    middle = laneLeft + laneWidth * (lane + 0.5f);
    return true;
}

void LaneDrift::Update() {
    velocity = 0;
    const float dt = time().dt();
    // A car that does not drive (switched off, or frozen by a crash) wanders no more.
    if (dt <= 0 || reach <= 0 || !car_ || !car_->isActive || (body_ && body_->isKinematic()))
        return;
    if (car_->ChangingLane()) return;
    const Vec3 at = transform().position();
    float middle = 0;
    if (!LaneMiddle(at.x, middle)) return;
    offset = at.x - middle;
    if (std::abs(target - offset) < 1e-4f) {
        holdLeft_ -= dt;
        if (holdLeft_ > 0) return;
        target = game().random().Range(-reach, reach);
        holdLeft_ = game().random().Range(holdMin, std::max(holdMin, holdMax));
    }
    const float step = std::clamp(target - offset, -speed * dt, speed * dt);
    offset += step;
    transform().SetPosition({at.x + step, at.y, at.z});
    // The bound of the car's last lane change travels along, so that change stays done.
    car_->sideMoveTemp += step;
    velocity = step / dt;
}

}  // namespace ls
