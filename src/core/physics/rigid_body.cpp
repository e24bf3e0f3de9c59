/*
 * Holds a body's settings and passes changes on to the physics world. While record_ is null,
 * setters only store their values; once it exists, mass, constraint, centre and kinematic changes
 * are also reported to the world, and velocities are read from and written to the world instead of
 * the fields here. Forces and torques take neither path: they add up in pending_ until a step uses
 * them. Position and rotation belong to the transform, so writes to them go there.
 */
#include "core/physics/rigid_body.h"

#include <cmath>

#include "core/game.h"
#include "core/physics/physics_records.h"
#include "core/physics/physics_world.h"
#include "core/scene_object.h"

namespace ls {

using physics::Finite;

// record_ and serial_ keep their defaults, because two components sharing one record would both
// release it.
RigidBody::RigidBody(const RigidBody& other)
    : Component(other),
      mass_(other.mass_),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_),
      useGravity_(other.useGravity_),
      kinematic_(other.kinematic_),
      customCenterOfMass_(other.customCenterOfMass_),
      constraints_(other.constraints_),
      centerOfMass_(other.centerOfMass_) {}

// The world's record goes in OnRemoved, which the runtime calls before the storage goes.
RigidBody::~RigidBody() = default;

void RigidBody::SetMass(float kilograms) {
    // NaN would pass the comparison below and be stored, so it is refused here; 0 or -5 becomes
    // 1e-7.
    if (!std::isfinite(kilograms)) return;
    mass_ = kilograms < 1e-7f ? 1e-7f : kilograms;
    if (record_) game().physics().BodyMassChanged(*this);
}

void RigidBody::SetKinematic(bool kinematic) {
    // Without this return, setting the same value again would drop the forces waiting for the next
    // step.
    if (kinematic == kinematic_) return;
    kinematic_ = kinematic;
    velocity_ = angularVelocity_ = Vec3(0);
    pending_ = {};
    if (record_) game().physics().BodyShapeChanged(*this);
}

void RigidBody::SetConstraints(Constraints constraints) {
    constraints_ = constraints;
    if (record_) game().physics().BodyMassChanged(*this);
}

void RigidBody::SetFreezeRotation(bool frozen) {
    // From FreezePositionY (0x02), freezing gives 0x3a and freeing gives 0x02 again. Freeing also
    // clears single rotation axes set earlier.
    SetConstraints(frozen ? constraints_ | Constraints::FreezeRotation
                          : constraints_ & ~Constraints::FreezeRotation);
}

Vec3 RigidBody::centerOfMass() const {
    if (customCenterOfMass_ || !record_) return centerOfMass_;
    return game().physics().BodyCenterOfMass(*this);
}

void RigidBody::SetCenterOfMass(Vec3 local) {
    if (!Finite(local)) return;
    centerOfMass_ = local;
    customCenterOfMass_ = true;
    if (record_) game().physics().BodyShapeChanged(*this);
}

void RigidBody::ResetCenterOfMass() {
    customCenterOfMass_ = false;
    // centerOfMass() returns this field while there is no record, so an old custom centre must not
    // linger.
    centerOfMass_ = Vec3(0);
    if (record_) game().physics().BodyShapeChanged(*this);
}

Vec3 RigidBody::worldCenterOfMass() const { return transform().TransformPoint(centerOfMass()); }

Vec3 RigidBody::velocity() const {
    if (kinematic_) return Vec3(0);
    return record_ ? game().physics().BodyVelocity(*this) : velocity_;
}

void RigidBody::SetVelocity(Vec3 metresPerSecond) {
    if (kinematic_ || !Finite(metresPerSecond)) return;
    if (record_) {
        game().physics().SetBodyVelocity(*this, metresPerSecond);
    } else {
        velocity_ = metresPerSecond;
    }
}

Vec3 RigidBody::angularVelocity() const {
    if (kinematic_) return Vec3(0);
    return record_ ? game().physics().BodyAngularVelocity(*this) : angularVelocity_;
}

void RigidBody::SetAngularVelocity(Vec3 radiansPerSecond) {
    if (kinematic_ || !Finite(radiansPerSecond)) return;
    if (record_) {
        game().physics().SetBodyAngularVelocity(*this, radiansPerSecond);
    } else {
        angularVelocity_ = radiansPerSecond;
    }
}

Vec3 RigidBody::position() const { return transform().position(); }
void RigidBody::SetPosition(Vec3 world) { transform().SetPosition(world); }
Quat RigidBody::rotation() const { return transform().rotation(); }
void RigidBody::SetRotation(Quat world) { transform().SetRotation(world); }

void RigidBody::AddForce(Vec3 force, ForceMode mode) {
    // A body that is not in the scene, or is kinematic, takes no forces.
    if (kinematic_ || !record_ || !object().activeInHierarchy() || !Finite(force)) return;
    // Modes stay apart because mass and step length scale each differently: two 10 N forces and an
    // impulse of 5 leave 20 in slot 0 and 5 in slot 2.
    pending_.linear[static_cast<int>(mode)] += force;
    pending_.any = true;
}

// The torque is arm × force about the centre of mass: (0, 0, 10) applied 2 m along +x from it
// gives (0, -20, 0). A bad point is refused first, so the push is never added without its turn.
void RigidBody::AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
    if (!Finite(worldPoint)) return;
    AddForce(force, mode);
    AddTorque(glm::cross(worldPoint - worldCenterOfMass(), force), mode);
}

void RigidBody::AddTorque(Vec3 torque, ForceMode mode) {
    if (kinematic_ || !record_ || !object().activeInHierarchy() || !Finite(torque)) return;
    pending_.angular[static_cast<int>(mode)] += torque;
    pending_.any = true;
}

void RigidBody::OnAttached() { game().physics().AttachBody(*this); }

// The record made on attaching starts hidden; this call is what brings the body into the
// simulation.
void RigidBody::OnActivation(bool activeInHierarchy) {
    if (activeInHierarchy) {
        game().physics().ShowBody(*this);
    } else {
        game().physics().HideBody(*this);
    }
}

void RigidBody::OnRemoved() {
    game().physics().ReleaseBody(*this);
    game().physics().Detached();
}

}  // namespace ls
