#include "world/lane_changes.h"

#include <cmath>

#include "core/game.h"
#include "core/physics/rigid_body.h"
#include "ride/bike_controller.h"
#include "world/traffic_car.h"
#include "world/world_util.h"

namespace ls {

void LaneChanges::OnEnable() {
    car_ = object().GetComponent<TrafficCar>();
    body_ = object().GetComponent<RigidBody>();
    pending = 0;
    // The car's own first change comes after its wait; these follow.
    waitLeft_ =
        car_ ? car_->sideMovingRandomize + 1 + game().random().Range(everyMin, everyMax) : 0;
}

int LaneChanges::LaneOf(float x) const {
    if (laneWidth <= 0) return -1;
    const int lane = static_cast<int>(std::floor((x - laneLeft) / laneWidth));
    return lane >= 0 && lane < lanes ? lane : -1;
}

bool LaneChanges::Drives() const {
    return car_ && car_->isActive && !(body_ && body_->isKinematic());
}

bool LaneChanges::MayChange(int side) const {
    const Vec3 at = transform().position();
    const int lane = LaneOf(at.x);
    if (lane < 0 || LaneOf(laneLeft + laneWidth * (static_cast<float>(lane + side) + 0.5f)) < 0)
        return false;
    if (!(side > 0 ? car_->canRight : car_->canLeft)) return false;
    // A driver who sees the bike beside it, on that side, keeps to its lane: the side sensors
    // feel only cars and the barrier.
    if (const BikeController* bike = BikeController::instance) {
        const Vec3 b = bike->transform().position();
        const float across = (b.x - at.x) * static_cast<float>(side);
        if (across > 0 && across < 1.5f * laneWidth && std::abs(b.z - at.z) < mirrorReach)
            return false;
    }
    return true;
}

int LaneChanges::PickSide() {
    if (!Drives() || car_->ChangingLane()) return 0;
    const int first = game().random().Range(0, 2) == 1 ? -1 : 1;
    if (MayChange(first)) return first;
    return MayChange(-first) ? -first : 0;
}

void LaneChanges::Signal() {
    pending = PickSide();
    waitLeft_ = pending != 0 ? signal : game().random().Range(everyMin, everyMax);
}

void LaneChanges::Move() {
    // The lane may have filled while the indicator showed: then the car stays.
    if (Drives() && !car_->ChangingLane() && MayChange(pending)) {
        car_->moveRight = pending > 0;
        car_->moveLeft = pending < 0;
        car_->sideMoveTemp = transform().position().x;
    }
    pending = 0;
    Show(car_->IndicateLeft, false);
    Show(car_->IndicateRight, false);
    waitLeft_ = game().random().Range(everyMin, everyMax);
}

void LaneChanges::Update() {
    if (!car_ || everyMax <= 0) return;
    waitLeft_ -= time().dt();
    if (waitLeft_ <= 0) pending == 0 ? Signal() : Move();
    // After the car's own step, which hides both indicators once a change is done.
    if (pending == 0) return;
    Show(pending < 0 ? car_->IndicateLeft : car_->IndicateRight, true);
    Show(pending < 0 ? car_->IndicateRight : car_->IndicateLeft, false);
}

}  // namespace ls
