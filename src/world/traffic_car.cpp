#include "world/traffic_car.h"

#include <algorithm>
#include <optional>

#include "core/game.h"
#include "core/physics/collider.h"
#include "core/physics/physics_world.h"
#include "core/physics/rigid_body.h"
#include "world/world_util.h"

namespace ls {

namespace {

constexpr float kPushScale = 100000;
constexpr float kBlockedDrag = 3;  // drag approached behind an obstacle
constexpr float kClearDrag = 1;    // drag approached on a clear road
constexpr float kEaseRate = 10;    // per second at the reference rate, toward the obstacle's distance and drag

}  // namespace

void TrafficCar::Start() {
    started_ = true;
    canRight = true;
    canLeft = true;
    car = object().GetComponent<RigidBody>();
    startSpeed = game().random().Range(minForce, maxForce);
    moveSpeed = startSpeed;
    if (car) startDrag_ = car->drag();
    StartRoutines();
}

void TrafficCar::StartRoutines() {
    StartRoutine(RayCast());
    StartRoutine(AI_State());
}

void TrafficCar::OnEnable() {
    transform().SetRotation(kIdentityQuat);
    if (!started_) return;
    // Handed out by the pool again: drive as a new car would, not as the last one left off.
    moveRight = false;
    moveLeft = false;
    Show(IndicateLeft, false);
    Show(IndicateRight, false);
    canRight = true;
    canLeft = true;
    moveSpeed = startSpeed;
    if (car) {
        car->SetDrag(startDrag_);
        car->SetVelocity({0, 0, 0});
    }
    StartRoutines();
}

void TrafficCar::OnDisable() { transform().SetRotation(kIdentityQuat); }

void TrafficCar::Update() {
    if (!isActive) return;
    const float dt = time().dt();
    if (car) car->AddForce(transform().forward() * (moveSpeed * kPushScale * dt));

    const Vec3 at = transform().position();
    // The indicators as the frame leaves them, each set once: one shown only to be hidden again
    // in the same frame would wake its lights for nothing, every frame after a change.
    std::optional<bool> left, right;
    if (moveRight) {
        if (at.x < sideMoveTemp + sideMoveAmount) {
            transform().SetPosition({at.x + sideMoveAmount * dt, at.y, at.z});
            Show(IndicateRight, true);
            Show(IndicateLeft, false);
            return;
        }
        left = right = false;
    }
    if (moveLeft) {
        const bool changing = at.x > sideMoveTemp - sideMoveAmount;
        if (changing) transform().SetPosition({at.x - sideMoveAmount * dt, at.y, at.z});
        left = changing;
        right = false;
    }
    if (left) Show(IndicateLeft, *left);
    if (right) Show(IndicateRight, *right);
}

bool TrafficCar::ChangingLane() const {
    const float x = transform().position().x;
    if (moveRight) return x < sideMoveTemp + sideMoveAmount;
    if (moveLeft) return x > sideMoveTemp - sideMoveAmount;
    return false;
}

Routine TrafficCar::RayCast() {
    for (;;) {
        co_await WaitSeconds{raycastUpdate};
        LookAhead();
    }
}

void TrafficCar::LookAhead() {
    if (!raycastSpot) return;
    const Transform& spot = raycastSpot->transform();
    // Each look eases by the share a look took at the reference frame rate, tuned with looks every
    // raycastUpdate seconds, or every frame when that is shorter.
    const float period = std::max(raycastUpdate, time().dt());
    const float tunedPeriod = std::max(raycastUpdate, kReferenceFrameTime);
    const float k = ShareOver(kEaseRate * kReferenceFrameTime, period / tunedPeriod);
    const float drag = car ? car->drag() : 0.0f;
    if (const auto hit = game().physics().Raycast(spot.position(), spot.forward(), raycastLength)) {
        // Distance to the obstacle's origin, not to the point hit.
        const float d = glm::distance(spot.position(), hit->object->transform().position());
        moveSpeed += (d - moveSpeed) * k;
        if (car) car->SetDrag(drag + (kBlockedDrag - drag) * k);
    } else {
        moveSpeed = startSpeed;
        if (car) car->SetDrag(drag + (kClearDrag - drag) * k);
    }
}

Routine TrafficCar::AI_State() {
    co_await WaitSeconds{sideMovingRandomize};
    randomValue = game().random().Range(0, 2);
    // 1 prefers the left lane, 0 the right one.
    const bool preferLeft = randomValue == 1;
    bool right = false, left = false;
    if (preferLeft) {
        left = canLeft;
        right = !canLeft && canRight;
    } else {
        right = canRight;
        left = !canRight && canLeft;
    }
    moveRight = right;
    moveLeft = left;
    if (right || left) sideMoveTemp = transform().position().x;
}

void TrafficCar::OnContact(const Contact& contact) {
    if (HasTag(*contact.other, "Traffic Car")) object().SetActive(false);
}

void AIMoveTrigger::Start() { tCar = object().GetComponentInParent<TrafficCar>(); }

// Cars beside it, and the road's edge on the right.
std::span<const std::string_view> AIMoveTrigger::TriggerTagsHeard() const {
    static constexpr std::string_view kHeard[] = {"Traffic Car", "Road"};
    return kHeard;
}

void AIMoveTrigger::OnTriggerEnter(Collider& other) { Mark(other, false); }
void AIMoveTrigger::OnTriggerLeave(Collider& other) { Mark(other, true); }

// No count: any one leaving body clears the lane, even with another still inside.
void AIMoveTrigger::Mark(const Collider& other, bool clear) {
    if (!tCar) return;
    if (isRight) {
        if (HasTag(other, "Traffic Car") || HasTag(other, "Road")) tCar->canRight = clear;
    } else if (HasTag(other, "Traffic Car")) {
        tCar->canLeft = clear;
    }
}

}  // namespace ls
