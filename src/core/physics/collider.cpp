/*
 * Keeps the settings of the collision shapes and tells the physics world when they change.
 * Attaching, showing, hiding and removing a collider are passed on to the world, while setters
 * reach it only once the collider has a record there. World boxes are worked out from the current
 * transform at each call and do not depend on that record.
 */
#include "core/physics/collider.h"

#include <cmath>

#include "core/game.h"
#include "core/physics/physics_records.h"
#include "core/physics/physics_world.h"
#include "core/physics/rigid_body.h"
#include "core/scene_object.h"

namespace ls {

using physics::Finite;

namespace {

float MaxAbs(Vec3 v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

// World box around a local box of half size `half` centred at `centre` under `m`.
Bounds BoxBounds(const Mat4& m, Vec3 centre, Vec3 half) {
    // Each half axis, turned and scaled into the world, adds its absolute reach. Half size (1, 1,
    // 2) turned 90 degrees about y gives extents (2, 1, 1).
    Vec3 extents{0, 0, 0};
    for (int axis = 0; axis < 3; ++axis) {
        const Vec3 column = Vec3(m[axis]) * half[axis];
        extents += glm::abs(column);
    }
    return {Vec3(m * Vec4(centre, 1.0f)), extents};
}
}  // namespace

Collider::Collider(const Collider& other)
    : Component(other), shape_(other.shape_), trigger_(other.trigger_), center_(other.center_) {}

// The world's record goes in OnRemoved, which the runtime calls before the storage goes.
Collider::~Collider() = default;

RigidBody* Collider::attachedRigidbody() const {
    return object().GetComponentInParent<RigidBody>();
}

void Collider::SetTrigger(bool trigger) {
    // An unchanged flag returns early, which spares the world a rebuild.
    if (trigger == trigger_) return;
    trigger_ = trigger;
    ShapeChanged();
}

void Collider::SetCenter(Vec3 local) {
    // A NaN or infinite offset is ignored and the previous one stays.
    if (!Finite(local)) return;
    center_ = local;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    // Without a record the world holds nothing to rebuild, so the new setting is only stored.
    if (record_) game().physics().ColliderChanged(*this);
}

Vec3 Collider::WorldCenter() const { return transform().TransformPoint(center_); }

void Collider::OnAttached() { game().physics().AttachCollider(*this); }

void Collider::OnActivation(bool activeInHierarchy) {
    if (activeInHierarchy) {
        game().physics().ShowCollider(*this);
    } else {
        game().physics().HideCollider(*this);
    }
}

void Collider::OnRemoved() {
    game().physics().ReleaseCollider(*this);
    game().physics().Detached();
}

void BoxCollider::SetSize(Vec3 metres) {
    if (!Finite(metres)) return;
    // A negative size counts as its absolute value, so the half extents never go below zero.
    size_ = glm::abs(metres);
    ShapeChanged();
}

Bounds BoxCollider::bounds() const {
    return BoxBounds(transform().localToWorld(), center(), size_ * 0.5f);
}

void SphereCollider::SetRadius(float metres) {
    if (!std::isfinite(metres)) return;
    radius_ = std::abs(metres);
    ShapeChanged();
}

Bounds SphereCollider::bounds() const {
    // Radius 0.5 under scale (1, -3, 2) gives 1.5 on every axis: the largest absolute scale wins.
    return {WorldCenter(), Vec3(radius_ * MaxAbs(transform().lossyScale()))};
}

// grounded_ is left out, so a copy starts ungrounded.
WheelCollider::WheelCollider(const WheelCollider& other)
    : Collider(other),
      radius_(other.radius_),
      suspensionDistance_(other.suspensionDistance_),
      steerAngle_(other.steerAngle_),
      motorTorque_(other.motorTorque_) {}

Vec3 WheelCollider::SteeredForward() const {
    // Steering is applied in local space before the object's rotation, so the wheel turns about
    // its object's own up even when that is tilted.
    return transform().rotation() * (AngleAxis(steerAngle_, kUp) * kForward);
}

Bounds WheelCollider::bounds() const {
    return {WorldCenter(), Vec3(radius_ * MaxAbs(transform().lossyScale()))};
}

}  // namespace ls
