/*
 * Composes an object's local position, rotation and scale with those of its ancestors, and turns
 * world-space writes back into local ones. World setters end in the local setters, which store the
 * value and then call Touch, so a write takes a new stamp before the physics world may hear of it.
 * Matrix users go through localToWorld, which recomputes only when the newest stamp up the parent
 * chain has changed.
 */
#include "core/transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "core/game.h"
#include "core/scene_object.h"

namespace ls {

Transform* Transform::parent() const {
    SceneObject* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

void Transform::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    Touch();
}

void Transform::SetLocalRotation(Quat q) {
    // Renormalised on each write, so rounding from repeated turns does not build up and distort
    // the matrix.
    localRotation_ = glm::normalize(q);
    Touch();
}

void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    Touch();
}

Mat4 Transform::LocalMatrix() const {
    Mat4 m = glm::translate(Mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

Mat4 Transform::localToWorld() const {
    // Kept until this transform or an ancestor changes: most of a scene stands still, and the
    // renderer asks for every object's matrix every frame.
    const uint64_t version = hierarchyVersion();
    // Stamps start at 2 and worldVersion_ at 0, so the first call computes the matrix.
    if (version != worldVersion_) {
        const Transform* p = parent();
        worldMatrix_ = p ? p->localToWorld() * LocalMatrix() : LocalMatrix();
        worldVersion_ = version;
    }
    return worldMatrix_;
}

Mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

Transform::Placement Transform::World() const {
    const Transform* p = parent();
    if (!p) return {localPosition_, localRotation_, localScale_};
    const Placement up = p->World();
    // With an unrotated parent at x = 10 and scale 2, a local x of 3 lands at 10 + 2 * 3 = 16.
    return {up.position + up.rotation * (up.scale * localPosition_), up.rotation * localRotation_,
            up.scale * localScale_};
}

Vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->World().Apply(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
    const Transform* p = parent();
    return p ? p->rotation() * localRotation_ : localRotation_;
}

Vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? p->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(Vec3 world) {
    const Transform* p = parent();
    SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(Quat world) {
    const Transform* p = parent();
    // Cancels the parent's rotation, so that parent times local gives `world` again.
    SetLocalRotation(p ? glm::inverse(p->rotation()) * world : world);
}

void Transform::SetPositionAndRotation(Vec3 world, Quat rot) {
    SetPosition(world);
    SetRotation(rot);
}

void Transform::Rotate(Vec3 degrees, bool worldSpace) {
    const Quat turn = Euler(degrees);
    // The right-hand factor of a quaternion product acts first: `turn` on the left turns about
    // world axes, on the right about the object's own.
    if (worldSpace) {
        SetRotation(turn * rotation());
    } else {
        SetLocalRotation(localRotation_ * turn);
    }
}

void Transform::RotateAroundLocalAxis(Vec3 axis, float degrees) {
    SetLocalRotation(localRotation_ * AngleAxis(degrees, axis));
}

void Transform::Translate(Vec3 delta, bool worldSpace) {
    SetPosition(position() + (worldSpace ? delta : rotation() * delta));
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    return Vec3(localToWorld() * Vec4(local, 1.0f));
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    return Vec3(worldToLocal() * Vec4(world, 1.0f));
}

void Transform::MarkCarriesPhysics() {
    ++physicsTreeStamp_;
    physicsHere_ = true;
    MarkPhysicsBelow();
}

void Transform::MarkPhysicsBelow() {
    // Stops at the first marked transform, because a mark means its ancestors are marked too.
    for (Transform* t = this; t && !t->physicsBelow_; t = t->parent()) t->physicsBelow_ = true;
}

void Transform::TellPhysicsMoved() { owner_->game().PhysicsTransformMoved(*this); }

uint64_t Transform::hierarchyVersion() const {
    const Transform* p = parent();
    // Stamps come from one shared counter, so a new write beats older ones: own 7 and parent 4
    // give 7, and a parent rewritten at 9 gives 9.
    return p ? std::max(version_, p->hierarchyVersion()) : version_;
}

}  // namespace ls

