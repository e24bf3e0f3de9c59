#pragma once
// The rigid-body world of the running game (Bullet behind this interface).
//
// Each fixed step: bring the world up to date with the scene (objects shown, hidden, moved by
// game code), apply the forces added since the last step, integrate, write the bodies'
// placements back to their transforms, then deliver trigger and contact events in creation
// order.
#include <limits>
#include <memory>
#include <optional>

#include "core/math.h"

namespace ls {

class Game;
class Collider;
class RigidBody;
class SceneObject;
class Transform;

// What OnContact receives when its side begins to touch another side. A side is a rigid body
// (all its colliders together) or a static collider.
struct Contact {
    Collider* thisCollider = nullptr;    // this side's collider at the contact
    Collider* other = nullptr;           // the other side's collider at the contact
    RigidBody* otherBody = nullptr;      // the other side's body; none when it is static
    SceneObject* otherObject = nullptr;  // the other body's object, or the static collider's own
    // This side's velocity minus the other's, metres per second, as they were before the step
    // resolved the contact (a static side counts as at rest).
    Vec3 relativeVelocity{0, 0, 0};
    Vec3 point{0, 0, 0};   // world point of the deepest contact, metres
    Vec3 normal{0, 0, 0};  // unit, pointing from the other side toward this one
};

struct RaycastHit {
    Collider* collider = nullptr;   // the solid collider hit
    RigidBody* body = nullptr;      // its body; none when it is static
    SceneObject* object = nullptr;  // the body's object, or the collider's own when static
    Vec3 point{0, 0, 0};            // world point hit, metres
    Vec3 normal{0, 0, 0};           // unit surface normal there
    float distance = 0;             // from the ray's origin, metres
};

namespace physics {
struct BodyRecord;
struct ColliderRecord;
}  // namespace physics

class PhysicsWorld {
public:
    explicit PhysicsWorld(Game& game);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // One fixed step of `dt` seconds: apply the accumulated forces, integrate, then
    // deliver contact and trigger events.
    void Step(float dt);

    // The first solid (non-trigger) collider along a ray from `origin` (metres) in `direction`
    // (any length but zero) within `maxDistance` metres. A collider that contains the origin
    // is not hit.
    std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction,
                                      float maxDistance = std::numeric_limits<float>::infinity());

    // Benchmarks: while on, the thread's CPU time spent inside Bullet's own integration and
    // collision detection is added up, in seconds.
    void MeasureBulletStep(bool on) { measureBullet_ = on; }
    double bulletStepSeconds() const { return bulletSeconds_; }

    // Brings the world up to date with the scene at once: after the floating origin moved every
    // object, so that rays before the next step find them where they now are.
    void TakeMovedScene();

    // Gravity in metres per second², world space (default 9.81 down).
    Vec3 gravity() const { return gravity_; }
    void SetGravity(Vec3 metresPerSecondSquared) { gravity_ = metresPerSecondSquared; }

private:
    friend class Game;
    friend class SceneObject;
    friend class RigidBody;
    friend class Collider;
    struct Impl;

    // A body or collider joins its object: its record is made at once, hidden, so that a
    // pooled copy shown for the first time mid-ride takes nothing from the heap. The serial
    // (creation order) orders events; the count of bodies and colliders sizes the world's room.
    void AttachBody(RigidBody& body);
    void AttachCollider(Collider& collider);
    void Detached();

    // The component's calls into the world. Show, hide and changes take effect at the next
    // step or ray cast; hiding and release take the body or collider out at once.
    void ShowBody(RigidBody& body);
    void HideBody(RigidBody& body);
    void ReleaseBody(RigidBody& body);
    void BodyMassChanged(RigidBody& body);   // mass or constraints
    void BodyShapeChanged(RigidBody& body);  // centre of mass or kinematic switch
    // Metres per second.
    Vec3 BodyVelocity(const RigidBody& body) const;
    void SetBodyVelocity(RigidBody& body, Vec3 velocity);
    // Radians per second.
    Vec3 BodyAngularVelocity(const RigidBody& body) const;
    void SetBodyAngularVelocity(RigidBody& body, Vec3 velocity);
    // The automatic centre of mass, object space, metres.
    Vec3 BodyCenterOfMass(const RigidBody& body) const;

    // A transform that carries physics, or has physics below it, was written to: listed, so
    // that the next sync looks at what is below it and at nothing that stood still. Gone: a
    // transform the world listed or walked below goes for good.
    void TransformMoved(Transform& t);
    void TransformGone(Transform& t);

    // A tag changed, or a behaviour with trigger hooks joined, where physics is: which volumes
    // are worth pairing is worked out again at the next sync.
    void HearingChanged();

    void ShowCollider(Collider& collider);
    void HideCollider(Collider& collider);
    void ReleaseCollider(Collider& collider);
    void ColliderChanged(Collider& collider);  // size, centre or trigger flag

    Game& game_;
    Vec3 gravity_{0, -9.81f, 0};
    uint64_t serial_ = 0;
    bool measureBullet_ = false;
    double bulletSeconds_ = 0;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ls
