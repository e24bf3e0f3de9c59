#pragma once
// The physics world's own records of bodies and colliders, shared by its parts (the sync with
// the scene, the step with its events, the queries). Not for use outside core/physics.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/math.h"
#include "core/physics/collider.h"
#include "core/physics/rigid_body.h"

namespace ls::physics {

// What a Bullet object's user pointer points at.
constexpr int kBodyProxy = 1;
constexpr int kColliderProxy = 2;
constexpr int kPlaceholderProxy = 3;  // lays by room in the broadphase, meets only its kind
constexpr int kTriggersProxy = 4;     // the trigger volumes riding on a body, as one object

constexpr float kMinHalfExtent = 1e-3f;  // metres; thinner shapes are thickened to this
constexpr float kBoxMargin = 0.04f;      // Bullet's default, shrunk for small boxes
constexpr float kRayReach = 1e5f;        // how far an "endless" ray looks, metres

inline btVector3 Bt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion Bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 Ls(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat Ls(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

inline bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline float MaxAbs(Vec3 v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

inline Vec3 LinearFactor(Constraints c) {
    return {HasAll(c, Constraints::FreezePositionX) ? 0.0f : 1.0f,
            HasAll(c, Constraints::FreezePositionY) ? 0.0f : 1.0f,
            HasAll(c, Constraints::FreezePositionZ) ? 0.0f : 1.0f};
}

inline Vec3 AngularFactor(Constraints c) {
    return {HasAll(c, Constraints::FreezeRotationX) ? 0.0f : 1.0f,
            HasAll(c, Constraints::FreezeRotationY) ? 0.0f : 1.0f,
            HasAll(c, Constraints::FreezeRotationZ) ? 0.0f : 1.0f};
}

inline btDefaultCollisionConstructionInfo CollisionInfo() {
    // Bullet's defaults preallocate 4096 of each per world; a ride needs far fewer, and the
    // recycling allocator covers any overflow.
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 1024;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    return info;
}

struct BodyRecord;

enum class Kind : uint8_t { Box, Sphere, Wheel };

struct ColliderRecord {
    ColliderRecord(Collider& c, Kind k, uint64_t s) : collider(&c), kind(k), serial(s) {}

    Collider* collider;
    Kind kind;
    uint64_t serial;
    bool shown = false;      // the component is active in the scene
    bool inWorld = false;    // Bullet holds it (own object, or a child of its body's compound)
    bool shapeDirty = true;  // size, centre or trigger flag changed
    bool trigger = false;    // as last built
    BodyRecord* owner = nullptr;
    std::unique_ptr<btConvexInternalShape> shape;  // box or sphere; none for a wheel
    Vec3 halfExtents{0, 0, 0};                     // box, metres, scale applied
    float radius = 0;                              // sphere, metres, scale applied
    // Own Bullet object: static colliders. Triggers riding on a body are children of the
    // body's one trigger object instead.
    btCollisionObject object;
    bool objectInWorld = false;
    // On a body: placement in the object's frame, and in the body's centre-of-mass frame.
    Vec3 objectOffset{0, 0, 0};
    Quat objectRotation{1, 0, 0, 0};
    btTransform local = btTransform::getIdentity();
    // Static: the transform's hierarchy version; on a body: the newest write to its transform
    // or to those between it and the body's.
    uint64_t seenVersion = 0;
    uint64_t visitMark = 0;  // the sync that last listed it to look at
    // Own object (a static collider) moved since its broadphase box was last refreshed: queries
    // test it where it now is (within `boxLo`..`boxHi`), the next step refreshes the box once.
    bool boxStale = false;
    btVector3 boxLo{0, 0, 0}, boxHi{0, 0, 0};
    btVector3 refreshedLo{0, 0, 0};  // its box's low corner when the step last refreshed it
    // The tags the trigger hooks of the behaviours its events go to act on, and the tags it
    // counts as, one bit a tag (see Hearing): its own object's, or on a body as the body's
    // hearing works them out.
    uint64_t hears = ~0ull, carries = ~0ull;

    bool isWheel() const { return kind == Kind::Wheel; }
    bool isSolid() const { return !isWheel() && !trigger; }
};

struct BodyRecord {
    BodyRecord(RigidBody& b, uint64_t s) : body(&b), serial(s) {
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &compound, btVector3(1, 1, 1));
        info.m_linearSleepingThreshold = 0;
        info.m_angularSleepingThreshold = 0;
        rb = std::make_unique<btRigidBody>(info);
        rb->setUserPointer(this);
        rb->setUserIndex(kBodyProxy);
        // Gravity and drag are ours; no gyroscopic term, so a free body spins as it was set.
        rb->setFlags(BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(btVector3(0, 0, 0));
        rb->setDamping(0, 0);
        colliders.reserve(4);
        solids.reserve(4);
        wheels.reserve(4);
        triggers.reserve(4);
        triggerObject.setUserPointer(this);
        triggerObject.setUserIndex(kTriggersProxy);
        compound.setUserPointer(this);
        compound.setUserIndex(kBodyProxy);
        triggerCompound.setUserPointer(this);
        triggerCompound.setUserIndex(kTriggersProxy);
    }

    void ExpectCollider() {
        ++expected;
        colliders.reserve(expected);
        solids.reserve(expected);
        wheels.reserve(expected);
        triggers.reserve(expected);
    }

    RigidBody* body;
    uint64_t serial;
    bool shown = false;
    bool inWorld = false;
    bool shapeDirty = true;  // colliders, centre of mass, kinematic switch or scale changed
    bool massDirty = true;   // mass or constraints changed
    bool kinematic = false;  // as last built
    btCompoundShape compound{false, 4};
    std::unique_ptr<btRigidBody> rb;
    std::vector<ColliderRecord*> colliders;  // owned, by serial
    std::vector<ColliderRecord*> solids;     // by compound child index
    std::vector<ColliderRecord*> wheels;     // by serial, as built: what a step drives
    // Every trigger volume riding on the body, one Bullet object of their compound placed as
    // the body is: a car's sensors and pass strips are boxed, paired and moved once, not each
    // on its own. The compound keeps a tree of its volumes, so that a pair looks only at the
    // volumes that reach the other side, and two cars' volumes meet tree against tree.
    btCompoundShape triggerCompound{true, 4};
    btCollisionObject triggerObject;
    bool triggersInWorld = false;
    std::vector<ColliderRecord*> triggers;  // by trigger compound child index
    Vec3 com{0, 0, 0};    // centre of mass in the object's frame, metres, scale applied
    Vec3 scale{1, 1, 1};  // the object's scale when built
    Vec3 inertiaPerKg{1, 1, 1};
    uint64_t seenVersion = 0;
    uint64_t visitMark = 0;      // the sync that last listed it to look at
    // Moved by game code since its broadphase box was last refreshed: queries test its solids
    // where they now are (within `boxLo`..`boxHi`) until the next step, which boxes every
    // active object afresh before it pairs them.
    bool boxStale = false;
    btVector3 boxLo{0, 0, 0}, boxHi{0, 0, 0};
    // That sync listed it from a transform below its own: a collider may have moved within it.
    bool childMovedMark = false;
    // As a collider record's, for the body's solids and for its trigger object.
    uint64_t solidsHear = ~0ull, solidsCarry = ~0ull;
    uint64_t triggersHear = ~0ull, triggersCarry = ~0ull;
    Vec3 stepVelocity{0, 0, 0};  // this step, before the solver
    size_t expected = 0;         // colliders attached below the body
};

// One end of a Bullet pair: a body (with its compound of solids), a body's trigger object
// (with its compound of trigger volumes) or a static collider's own object.
struct End {
    BodyRecord* body = nullptr;
    ColliderRecord* own = nullptr;
    bool triggers = false;  // the body's trigger object
    bool trigger() const { return triggers || (own && own->trigger); }
    bool solidBody() const { return body && !own && !triggers; }
    uint64_t hears() const {
        return own ? own->hears : triggers ? body->triggersHear : body->solidsHear;
    }
    uint64_t carries() const {
        return own ? own->carries : triggers ? body->triggersCarry : body->solidsCarry;
    }
};

inline End Decode(const btCollisionObject* o) {
    switch (o->getUserIndex()) {
        case kBodyProxy:
            return {static_cast<BodyRecord*>(o->getUserPointer()), nullptr, false};
        case kTriggersProxy:
            return {static_cast<BodyRecord*>(o->getUserPointer()), nullptr, true};
        default: {
            auto* c = static_cast<ColliderRecord*>(o->getUserPointer());
            return {c->owner, c, false};
        }
    }
}

}  // namespace ls::physics
