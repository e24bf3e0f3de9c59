#include "core/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/behaviour.h"
#include "core/game.h"
#include "core/physics/bullet_memory.h"
#include "core/physics/collider.h"
#include "core/physics/rigid_body.h"
#include "core/scene_object.h"

namespace ls {
namespace physics {
namespace {

// What a Bullet object's user pointer points at.
constexpr int kBodyProxy = 1;
constexpr int kColliderProxy = 2;

constexpr float kMinHalfExtent = 1e-3f;  // metres; thinner shapes are thickened to this
constexpr float kBoxMargin = 0.04f;      // Bullet's default, shrunk for small boxes
constexpr float kRayReach = 1e5f;        // how far an "endless" ray looks, metres

btVector3 Bt(Vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion Bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Vec3 Ls(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quat Ls(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
float MaxAbs(Vec3 v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

Vec3 LinearFactor(Constraints c) {
    return {HasAll(c, Constraints::FreezePositionX) ? 0.0f : 1.0f,
            HasAll(c, Constraints::FreezePositionY) ? 0.0f : 1.0f,
            HasAll(c, Constraints::FreezePositionZ) ? 0.0f : 1.0f};
}

Vec3 AngularFactor(Constraints c) {
    return {HasAll(c, Constraints::FreezeRotationX) ? 0.0f : 1.0f,
            HasAll(c, Constraints::FreezeRotationY) ? 0.0f : 1.0f,
            HasAll(c, Constraints::FreezeRotationZ) ? 0.0f : 1.0f};
}

btDefaultCollisionConstructionInfo CollisionInfo() {
    // Bullet's defaults preallocate 4096 of each per world; a ride needs far fewer, and the
    // recycling allocator covers any overflow.
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 1024;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    return info;
}

}  // namespace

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
    // Own Bullet object: static colliders, and triggers riding on a body.
    btCollisionObject object;
    bool objectInWorld = false;
    // On a body: placement in the object's frame, and in the body's centre-of-mass frame.
    Vec3 objectOffset{0, 0, 0};
    Quat objectRotation{1, 0, 0, 0};
    btTransform local = btTransform::getIdentity();
    // Static: the transform's hierarchy version; on a body: the difference to the body's.
    uint64_t seenVersion = 0;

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
    Vec3 com{0, 0, 0};    // centre of mass in the object's frame, metres, scale applied
    Vec3 scale{1, 1, 1};  // the object's scale when built
    Vec3 inertiaPerKg{1, 1, 1};
    uint64_t seenVersion = 0;
    Vec3 stepVelocity{0, 0, 0};  // this step, before the solver
};

namespace {

// One end of a Bullet pair: a body (with its compound of solids) or a collider's own object.
struct End {
    BodyRecord* body = nullptr;
    ColliderRecord* own = nullptr;
};

End Decode(const btCollisionObject* o) {
    if (o->getUserIndex() == kBodyProxy)
        return {static_cast<BodyRecord*>(o->getUserPointer()), nullptr};
    auto* c = static_cast<ColliderRecord*>(o->getUserPointer());
    return {c->owner, c};
}

// Which pairs Bullet may even look at: never within one body, never two static colliders,
// solids only when one side is dynamic; triggers whenever a body takes part.
class PairFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const End a = Decode(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const End b = Decode(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (!a.body && !b.body) return false;
        if (a.body == b.body) return false;
        if ((!a.own && a.body->solids.empty()) || (!b.own && b.body->solids.empty())) return false;
        if ((a.own && a.own->trigger) || (b.own && b.own->trigger)) return true;
        return (a.body && !a.body->kinematic) || (b.body && !b.body->kinematic);
    }
};

struct TriggerPair {
    uint64_t lo, hi;
    ColliderRecord* a;  // serial lo
    ColliderRecord* b;  // serial hi
    bool operator<(const TriggerPair& o) const { return lo != o.lo ? lo < o.lo : hi < o.hi; }
    bool SameKey(const TriggerPair& o) const { return lo == o.lo && hi == o.hi; }
};

struct ContactSide {
    BodyRecord* body = nullptr;  // none: a static collider
    ColliderRecord* collider = nullptr;
    uint64_t serial() const { return body ? body->serial : collider->serial; }
    Vec3 velocity() const { return body ? body->stepVelocity : Vec3(0); }
    SceneObject& object() const {
        return body ? body->body->object() : collider->collider->object();
    }
};

struct ContactPair {
    uint64_t lo, hi;
    float distance;
    ContactSide a, b;  // a has serial lo
    Vec3 point;
    Vec3 normal;  // toward a
    bool operator<(const ContactPair& o) const {
        if (lo != o.lo) return lo < o.lo;
        if (hi != o.hi) return hi < o.hi;
        return distance < o.distance;
    }
    bool SameKey(const ContactPair& o) const { return lo == o.lo && hi == o.hi; }
};

struct TriggerEvent {
    ColliderRecord* a;
    ColliderRecord* b;
    bool enter;
};

struct ContactEvent {
    ContactSide a, b;
    Vec3 point, normal, velocityA, velocityB;
};

struct Receiver {
    Behaviour* behaviour;
    Collider* other;
    bool first;  // on the first side of the event
};

// Exact ray tests against the solid shapes the broadphase hands over.
class RayProbe final : public btBroadphaseRayCallback {
public:
    RayProbe(Vec3 origin, Vec3 direction, float reach, const BodyRecord* skip)
        : origin_(origin), direction_(direction), best_(reach), skip_(skip) {
        for (int k = 0; k < 3; ++k) {
            m_rayDirectionInverse[k] = direction[k] == 0.0f ? BT_LARGE_FLOAT : 1.0f / direction[k];
            m_signs[k] = m_rayDirectionInverse[k] < 0 ? 1u : 0u;
        }
        m_lambda_max = reach;
    }

    bool process(const btBroadphaseProxy* proxy) override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const End end = Decode(o);
        if (end.own) {
            // Triggers (static or on a body) are never hit.
            if (!end.own->trigger && !end.body && end.own->inWorld)
                Test(*end.own, o->getWorldTransform(), nullptr);
            return true;
        }
        if (end.body == skip_) return true;
        const btTransform& centre = end.body->rb->getWorldTransform();
        for (ColliderRecord* c : end.body->solids)
            if (c && c->inWorld) Test(*c, centre * c->local, end.body);
        return true;
    }

    ColliderRecord* hit = nullptr;
    BodyRecord* hitBody = nullptr;
    Vec3 normal{0, 0, 0};
    float distance() const { return best_; }

private:
    void Test(ColliderRecord& c, const btTransform& t, BodyRecord* body) {
        float at = 0;
        Vec3 n;
        const bool box = c.kind == Kind::Box;
        if (!(box ? HitBox(c.halfExtents, t, at, n) : HitSphere(c.radius, t, at, n))) return;
        // Ties go to the earlier collider, whatever order the broadphase visits them in.
        if (at < best_ || (at == best_ && hit && c.serial < hit->serial)) {
            best_ = at;
            hit = &c;
            hitBody = body;
            normal = n;
        }
    }

    bool HitBox(Vec3 half, const btTransform& t, float& at, Vec3& n) const {
        const btMatrix3x3& basis = t.getBasis();
        const btVector3 lo = (Bt(origin_) - t.getOrigin()) * basis;  // into the box's frame
        const btVector3 ld = Bt(direction_) * basis;
        if (std::abs(lo.x()) < half.x && std::abs(lo.y()) < half.y && std::abs(lo.z()) < half.z)
            return false;  // starts inside
        float enter = 0, leave = best_;
        int axis = -1;
        float side = 0;
        for (int k = 0; k < 3; ++k) {
            if (std::abs(ld[k]) < 1e-12f) {
                if (std::abs(lo[k]) > half[k]) return false;
                continue;
            }
            const float inv = 1.0f / ld[k];
            float t1 = (-half[k] - lo[k]) * inv;
            float t2 = (half[k] - lo[k]) * inv;
            if (t1 > t2) std::swap(t1, t2);
            if (t1 >= enter) {
                enter = t1;
                axis = k;
                side = ld[k] > 0 ? -1.0f : 1.0f;
            }
            leave = std::min(leave, t2);
            if (enter > leave) return false;
        }
        if (axis < 0) return false;
        btVector3 faceNormal(0, 0, 0);
        faceNormal[axis] = side;
        at = enter;
        n = Ls(basis * faceNormal);
        return true;
    }

    bool HitSphere(float r, const btTransform& t, float& at, Vec3& n) const {
        const Vec3 centre = Ls(t.getOrigin());
        const Vec3 oc = origin_ - centre;
        const float c = glm::dot(oc, oc) - r * r;
        if (c < 0) return false;  // starts inside
        const float b = glm::dot(oc, direction_);
        const float disc = b * b - c;
        if (disc < 0) return false;
        const float hitAt = -b - std::sqrt(disc);
        if (hitAt < 0 || hitAt > best_) return false;
        at = hitAt;
        n = glm::normalize(origin_ + direction_ * hitAt - centre);
        return true;
    }

    Vec3 origin_, direction_;
    float best_;
    const BodyRecord* skip_;
};

}  // namespace
}  // namespace physics

using physics::BodyRecord;
using physics::ColliderRecord;
using physics::ContactEvent;
using physics::ContactPair;
using physics::ContactSide;
using physics::End;
using physics::TriggerEvent;
using physics::TriggerPair;

struct PhysicsWorld::Impl {
    Impl()
        : config(physics::CollisionInfo()),
          dispatcher(&config),
          world(&dispatcher, &broadphase, &solver, &config) {
        world.setGravity(btVector3(0, 0, 0));
        // Push overlaps apart by position only: velocity-based correction of shallow overlaps
        // leaves bodies drifting apart after they have come to rest against each other.
        world.getSolverInfo().m_splitImpulsePenetrationThreshold = 0;
        // Static colliders sleep: their boxes are refreshed when game code moves them.
        world.setForceUpdateAllAabbs(false);
        world.getPairCache()->setOverlapFilterCallback(&filter);
        bodies.reserve(64);
        colliders.reserve(256);
        triggerPairs.reserve(256);
        triggerScratch.reserve(256);
        contactPairs.reserve(128);
        contactScratch.reserve(128);
        triggerEvents.reserve(64);
        contactEvents.reserve(64);
        receivers.reserve(16);
        releasedBodies.reserve(16);
        releasedColliders.reserve(32);
    }

    ~Impl() {
        for (ColliderRecord* c : colliders) {
            if (c->objectInWorld) world.removeCollisionObject(&c->object);
            c->collider->record_ = nullptr;
        }
        for (BodyRecord* b : bodies) {
            if (b->inWorld) world.removeRigidBody(b->rb.get());
            b->body->record_ = nullptr;
        }
        for (ColliderRecord* c : colliders) delete c;
        for (BodyRecord* b : bodies) delete b;
        FreeReleased();
    }

    // ---- bringing the world up to date with the scene ----

    void Sync();
    void ResolveOwners();
    BodyRecord* FindOwner(const ColliderRecord& c) const;
    void Detach(ColliderRecord& c);
    bool ShapeMatches(const ColliderRecord& c, Vec3 scale) const;
    void EnsureShape(ColliderRecord& c, Vec3 scale);
    void PlaceStatic(ColliderRecord& c, uint64_t version);
    void MoveStatic(ColliderRecord& c, uint64_t version);
    void Build(BodyRecord& b);
    void ApplyMassProps(BodyRecord& b);
    bool Teleport(BodyRecord& b, uint64_t version);
    bool MoveChildren(BodyRecord& b, uint64_t version);
    void RemoveBodyFromWorld(BodyRecord& b);
    void RefreshAabbs() {
        if (!aabbsStale) return;
        world.updateAabbs();
        aabbsStale = false;
    }

    // ---- a step ----

    void ApplyForces(float dt, Vec3 gravity);
    void DriveWheel(BodyRecord& b, WheelCollider& wheel);
    void WriteBack();
    void CollectEvents();
    void Deliver();
    void AddReceivers(SceneObject& o, Collider* other, bool first);
    void AddTriggerSide(const ColliderRecord& self, Collider* other, bool first);
    void PurgeTriggers(uint64_t serial) {
        std::erase_if(triggerPairs,
                      [serial](const TriggerPair& p) { return p.lo == serial || p.hi == serial; });
    }
    void PurgeContacts(uint64_t serial) {
        std::erase_if(contactPairs,
                      [serial](const ContactPair& p) { return p.lo == serial || p.hi == serial; });
    }

    physics::RayProbe Cast(Vec3 origin, Vec3 direction, float reach, const BodyRecord* skip) {
        physics::RayProbe probe(origin, direction, reach, skip);
        broadphase.rayTest(physics::Bt(origin), physics::Bt(origin + direction * reach), probe);
        return probe;
    }

    template <class T>
    static void InsertBySerial(std::vector<T*>& list, T* item) {
        list.insert(std::upper_bound(list.begin(), list.end(), item,
                                     [](const T* x, const T* y) { return x->serial < y->serial; }),
                    item);
    }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    physics::PairFilter filter;
    btSphereShape placeholder{0.01f};  // stands in for a body with no solid collider

    std::vector<BodyRecord*> bodies;         // every body that was ever shown, by serial
    std::vector<ColliderRecord*> colliders;  // likewise
    bool structureDirty = false;             // something shown or hidden: owners to resolve
    bool aabbsStale = false;                 // bodies moved since Bullet last boxed them

    // Pairs touching after the last step, and this step's, sorted by key.
    std::vector<TriggerPair> triggerPairs, triggerScratch;
    std::vector<ContactPair> contactPairs, contactScratch;
    std::vector<TriggerEvent> triggerEvents;
    std::vector<ContactEvent> contactEvents;
    std::vector<physics::Receiver> receivers;
    // Records of removed components, freed at the next step once no event can name them.
    std::vector<BodyRecord*> releasedBodies;
    std::vector<ColliderRecord*> releasedColliders;

    void FreeReleased() {
        for (BodyRecord* b : releasedBodies) delete b;
        for (ColliderRecord* c : releasedColliders) delete c;
        releasedBodies.clear();
        releasedColliders.clear();
    }
};

// ---- syncing ----------------------------------------------------------------

void PhysicsWorld::Impl::Sync() {
    if (structureDirty) ResolveOwners();
    for (ColliderRecord* c : colliders) {
        if (!c->shown || c->owner || c->isWheel()) continue;
        const uint64_t version = c->collider->transform().hierarchyVersion();
        if (!c->objectInWorld || c->shapeDirty) {
            PlaceStatic(*c, version);
        } else if (version != c->seenVersion) {
            if (FindOwner(*c)) {
                structureDirty = true;  // moved under a body
            } else {
                MoveStatic(*c, version);
            }
        }
    }
    if (structureDirty) ResolveOwners();
    for (BodyRecord* b : bodies) {
        if (!b->shown) continue;
        bool rebuild = !b->inWorld || b->shapeDirty;
        for (size_t i = 0; i < b->colliders.size() && !rebuild; ++i)
            rebuild = b->colliders[i]->shapeDirty;
        if (rebuild) {
            Build(*b);
            continue;
        }
        const uint64_t version = b->body->transform().hierarchyVersion();
        bool childMoved = false;
        for (const ColliderRecord* c : b->colliders)
            if (c->collider->transform().hierarchyVersion() - version != c->seenVersion) {
                childMoved = true;
                break;
            }
        if (version != b->seenVersion && Teleport(*b, version)) continue;
        if (childMoved && MoveChildren(*b, version)) continue;
        if (b->massDirty) ApplyMassProps(*b);
    }
}

BodyRecord* PhysicsWorld::Impl::FindOwner(const ColliderRecord& c) const {
    for (const SceneObject* o = &c.collider->object(); o; o = o->parent())
        for (const auto& component : o->components()) {
            if (component->IsRemoved()) continue;
            if (auto* body = dynamic_cast<RigidBody*>(component.get()))
                if (body->record_ && body->record_->shown) return body->record_;
        }
    return nullptr;
}

void PhysicsWorld::Impl::ResolveOwners() {
    structureDirty = false;
    for (ColliderRecord* c : colliders) {
        if (!c->shown) continue;
        BodyRecord* owner = FindOwner(*c);
        if (owner == c->owner) continue;
        Detach(*c);
        c->owner = owner;
        if (owner) {
            InsertBySerial(owner->colliders, c);
            owner->shapeDirty = true;
        }
    }
}

void PhysicsWorld::Impl::Detach(ColliderRecord& c) {
    if (BodyRecord* b = c.owner) {
        std::erase(b->colliders, &c);
        if (std::find(b->solids.begin(), b->solids.end(), &c) != b->solids.end()) {
            // The compound must not keep a shape that may go; the body is rebuilt before use.
            b->compound.removeChildShape(c.shape.get());
            b->solids.clear();
        }
        b->shapeDirty = true;
        c.owner = nullptr;
    }
    if (c.objectInWorld) {
        world.removeCollisionObject(&c.object);
        c.objectInWorld = false;
    }
    c.inWorld = false;
}

bool PhysicsWorld::Impl::ShapeMatches(const ColliderRecord& c, Vec3 scale) const {
    switch (c.kind) {
        case physics::Kind::Box: {
            const Vec3 size = static_cast<const BoxCollider&>(*c.collider).size();
            const Vec3 half =
                glm::max(glm::abs(size * scale) * 0.5f, Vec3(physics::kMinHalfExtent));
            return c.shape && half == c.halfExtents;
        }
        case physics::Kind::Sphere: {
            const float r = std::max(
                static_cast<const SphereCollider&>(*c.collider).radius() * physics::MaxAbs(scale),
                physics::kMinHalfExtent);
            return c.shape && r == c.radius;
        }
        case physics::Kind::Wheel:
            return true;
    }
    return true;
}

void PhysicsWorld::Impl::EnsureShape(ColliderRecord& c, Vec3 scale) {
    if (ShapeMatches(c, scale)) return;
    if (c.kind == physics::Kind::Box) {
        const Vec3 size = static_cast<const BoxCollider&>(*c.collider).size();
        c.halfExtents = glm::max(glm::abs(size * scale) * 0.5f, Vec3(physics::kMinHalfExtent));
        auto box = std::make_unique<btBoxShape>(physics::Bt(c.halfExtents));
        const float thinnest = std::min({c.halfExtents.x, c.halfExtents.y, c.halfExtents.z});
        box->setMargin(std::min(physics::kBoxMargin, 0.2f * thinnest));
        c.shape = std::move(box);
    } else {
        c.radius = std::max(
            static_cast<const SphereCollider&>(*c.collider).radius() * physics::MaxAbs(scale),
            physics::kMinHalfExtent);
        c.shape = std::make_unique<btSphereShape>(c.radius);
    }
}

namespace {
btTransform ColliderWorldTransform(const Collider& collider) {
    const Transform& t = collider.transform();
    const Quat rot = t.rotation();
    return btTransform(physics::Bt(rot),
                       physics::Bt(t.position() + rot * (collider.center() * t.lossyScale())));
}
}  // namespace

void PhysicsWorld::Impl::PlaceStatic(ColliderRecord& c, uint64_t version) {
    if (c.objectInWorld) {
        world.removeCollisionObject(&c.object);
        c.objectInWorld = false;
    }
    EnsureShape(c, c.collider->transform().lossyScale());
    c.trigger = c.collider->isTrigger();
    c.object.setCollisionShape(c.shape.get());
    c.object.setWorldTransform(ColliderWorldTransform(*c.collider));
    c.object.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                               (c.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    c.object.setUserPointer(&c);
    c.object.setUserIndex(physics::kColliderProxy);
    world.addCollisionObject(&c.object);
    c.object.forceActivationState(ISLAND_SLEEPING);
    c.objectInWorld = true;
    c.inWorld = true;
    c.shapeDirty = false;
    c.seenVersion = version;
}

void PhysicsWorld::Impl::MoveStatic(ColliderRecord& c, uint64_t version) {
    if (!ShapeMatches(c, c.collider->transform().lossyScale())) {
        PlaceStatic(c, version);
        return;
    }
    c.object.setWorldTransform(ColliderWorldTransform(*c.collider));
    world.updateSingleAabb(&c.object);
    c.seenVersion = version;
}

void PhysicsWorld::Impl::RemoveBodyFromWorld(BodyRecord& b) {
    world.removeRigidBody(b.rb.get());
    for (ColliderRecord* c : b.colliders) {
        if (c->objectInWorld) {
            world.removeCollisionObject(&c->object);
            c->objectInWorld = false;
        }
        c->inWorld = false;
    }
    b.inWorld = false;
}

void PhysicsWorld::Impl::ApplyMassProps(BodyRecord& b) {
    const RigidBody& body = *b.body;
    btRigidBody& rb = *b.rb;
    int flags = rb.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b.kinematic) {
        rb.setMassProps(0, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        rb.setMassProps(body.mass_, physics::Bt(b.inertiaPerKg * body.mass_));
    }
    rb.setCollisionFlags(flags);  // after setMassProps, which marks a massless body static
    rb.setLinearFactor(physics::Bt(physics::LinearFactor(body.constraints_)));
    rb.setAngularFactor(physics::Bt(physics::AngularFactor(body.constraints_)));
    rb.updateInertiaTensor();
    b.massDirty = false;
}

void PhysicsWorld::Impl::Build(BodyRecord& b) {
    RigidBody& body = *b.body;
    btRigidBody& rb = *b.rb;
    Vec3 v = body.velocity_, w = body.angularVelocity_;
    if (b.inWorld) {
        v = physics::Ls(rb.getLinearVelocity());
        w = physics::Ls(rb.getAngularVelocity());
        RemoveBodyFromWorld(b);
    }
    // Children go before their shapes may be replaced.
    while (b.compound.getNumChildShapes() > 0)
        b.compound.removeChildShapeByIndex(b.compound.getNumChildShapes() - 1);
    b.solids.clear();

    const Transform& t = body.transform();
    const Vec3 pos = t.position();
    const Quat rot = t.rotation();
    const Quat invRot = glm::inverse(rot);
    const uint64_t version = t.hierarchyVersion();
    b.scale = t.lossyScale();

    // Where each collider sits in the object's frame; the solids' volume-weighted centre.
    Vec3 centroid(0);
    float volume = 0;
    for (ColliderRecord* c : b.colliders) {
        const Transform& ct = c->collider->transform();
        const Quat cRot = ct.rotation();
        const Vec3 centre = ct.position() + cRot * (c->collider->center_ * ct.lossyScale());
        c->objectOffset = invRot * (centre - pos);
        c->objectRotation = invRot * cRot;
        c->seenVersion = ct.hierarchyVersion() - version;
        c->trigger = !c->isWheel() && c->collider->trigger_;
        c->shapeDirty = false;
        if (c->isWheel()) continue;
        EnsureShape(*c, ct.lossyScale());
        if (c->trigger) continue;
        const bool box = c->kind == physics::Kind::Box;
        const Vec3 h = c->halfExtents;
        const float vol = box ? 8 * h.x * h.y * h.z : 4.18879f * c->radius * c->radius * c->radius;
        centroid += c->objectOffset * vol;
        volume += vol;
    }
    b.com = body.customCenterOfMass_ ? body.centerOfMass_ * b.scale
                                     : (volume > 0 ? centroid / volume : Vec3(0));

    // The compound, and the inertia of its solids about the centre of mass (per kilogram;
    // products of inertia are dropped, the axes being the object's).
    glm::mat3 inertia(0.0f);
    for (ColliderRecord* c : b.colliders) {
        c->local =
            btTransform(physics::Bt(c->objectRotation), physics::Bt(c->objectOffset - b.com));
        if (!c->isSolid()) continue;
        b.compound.addChildShape(c->local, c->shape.get());
        b.solids.push_back(c);
        const bool box = c->kind == physics::Kind::Box;
        const Vec3 h = c->halfExtents;
        const float vol = box ? 8 * h.x * h.y * h.z : 4.18879f * c->radius * c->radius * c->radius;
        const float share = vol / volume;
        const Vec3 own =
            box ? Vec3(h.y * h.y + h.z * h.z, h.x * h.x + h.z * h.z, h.x * h.x + h.y * h.y) *
                      (share / 3)
                : Vec3(0.4f * share * c->radius * c->radius);
        const glm::mat3 r = glm::mat3_cast(c->objectRotation);
        const Vec3 d = c->objectOffset - b.com;
        inertia +=
            r * glm::mat3(glm::vec3(own.x, 0, 0), glm::vec3(0, own.y, 0), glm::vec3(0, 0, own.z)) *
                glm::transpose(r) +
            share * (glm::dot(d, d) * glm::mat3(1.0f) - glm::outerProduct(d, d));
    }
    if (b.solids.empty()) {
        b.compound.addChildShape(btTransform::getIdentity(), &placeholder);
        b.inertiaPerKg = Vec3(1.0f / 6);  // a unit cube's
    } else {
        b.inertiaPerKg = glm::max(Vec3(inertia[0][0], inertia[1][1], inertia[2][2]), Vec3(1e-6f));
    }

    const btTransform centre(physics::Bt(rot), physics::Bt(pos + rot * b.com));
    rb.setWorldTransform(centre);
    rb.setInterpolationWorldTransform(centre);
    rb.setCollisionShape(&b.compound);
    b.kinematic = body.kinematic_;
    ApplyMassProps(b);
    world.addRigidBody(&rb);
    rb.forceActivationState(DISABLE_DEACTIVATION);
    if (b.kinematic) v = w = Vec3(0);
    rb.setLinearVelocity(physics::Bt(v));
    rb.setAngularVelocity(physics::Bt(w));
    rb.setInterpolationLinearVelocity(physics::Bt(v));
    rb.setInterpolationAngularVelocity(physics::Bt(w));

    for (ColliderRecord* c : b.colliders) {
        c->inWorld = true;
        if (!c->trigger) continue;
        c->object.setCollisionShape(c->shape.get());
        c->object.setWorldTransform(centre * c->local);
        c->object.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                    btCollisionObject::CF_NO_CONTACT_RESPONSE);
        c->object.setUserPointer(c);
        c->object.setUserIndex(physics::kColliderProxy);
        world.addCollisionObject(&c->object);
        c->object.forceActivationState(DISABLE_DEACTIVATION);
        c->objectInWorld = true;
    }
    b.inWorld = true;
    b.shapeDirty = false;
    b.seenVersion = version;
}

bool PhysicsWorld::Impl::Teleport(BodyRecord& b, uint64_t version) {
    const Transform& t = b.body->transform();
    if (t.lossyScale() != b.scale) {
        Build(b);
        return true;
    }
    const Quat rot = t.rotation();
    const btTransform centre(physics::Bt(rot), physics::Bt(t.position() + rot * b.com));
    btRigidBody& rb = *b.rb;
    rb.setWorldTransform(centre);
    rb.setInterpolationWorldTransform(centre);  // a kinematic body jumps, it does not sweep
    rb.updateInertiaTensor();
    world.updateSingleAabb(&rb);
    for (ColliderRecord* c : b.colliders)
        if (c->objectInWorld) {
            c->object.setWorldTransform(centre * c->local);
            world.updateSingleAabb(&c->object);
        }
    b.seenVersion = version;
    return false;
}

bool PhysicsWorld::Impl::MoveChildren(BodyRecord& b, uint64_t version) {
    // A child collider moved within the body: update its placement in place (the centre of
    // mass and inertia stay as built).
    const Transform& t = b.body->transform();
    const Vec3 pos = t.position();
    const Quat invRot = glm::inverse(t.rotation());
    for (ColliderRecord* c : b.colliders) {
        const Transform& ct = c->collider->transform();
        if (!ShapeMatches(*c, ct.lossyScale())) {
            Build(b);
            return true;
        }
        const Quat cRot = ct.rotation();
        const Vec3 centre = ct.position() + cRot * (c->collider->center_ * ct.lossyScale());
        c->objectOffset = invRot * (centre - pos);
        c->objectRotation = invRot * cRot;
        c->local =
            btTransform(physics::Bt(c->objectRotation), physics::Bt(c->objectOffset - b.com));
        c->seenVersion = ct.hierarchyVersion() - version;
    }
    for (size_t i = 0; i < b.solids.size(); ++i)
        b.compound.updateChildTransform(static_cast<int>(i), b.solids[i]->local, false);
    b.compound.recalculateLocalAabb();
    const btTransform& centre = b.rb->getWorldTransform();
    world.updateSingleAabb(b.rb.get());
    for (ColliderRecord* c : b.colliders)
        if (c->objectInWorld) {
            c->object.setWorldTransform(centre * c->local);
            world.updateSingleAabb(&c->object);
        }
    return false;
}

// ---- stepping ---------------------------------------------------------------

void PhysicsWorld::Impl::DriveWheel(BodyRecord& b, WheelCollider& wheel) {
    const Transform& t = wheel.transform();
    const Vec3 down = -(t.rotation() * kUp);
    const float radius = wheel.radius() * physics::MaxAbs(t.lossyScale());
    RefreshAabbs();
    const physics::RayProbe probe =
        Cast(wheel.WorldCenter(), down, wheel.suspensionDistance() + radius, &b);
    wheel.grounded_ = probe.hit != nullptr;
    if (!wheel.grounded_ || wheel.motorTorque() == 0) return;
    RigidBody& body = *b.body;
    body.pending_.linear[static_cast<int>(ForceMode::Force)] +=
        wheel.SteeredForward() * (wheel.motorTorque() / radius);
    body.pending_.any = true;
}

void PhysicsWorld::Impl::ApplyForces(float dt, Vec3 gravity) {
    constexpr int kForce = static_cast<int>(ForceMode::Force);
    constexpr int kAcceleration = static_cast<int>(ForceMode::Acceleration);
    constexpr int kImpulse = static_cast<int>(ForceMode::Impulse);
    constexpr int kVelocityChange = static_cast<int>(ForceMode::VelocityChange);
    for (BodyRecord* b : bodies) {
        if (!b->inWorld) continue;
        RigidBody& body = *b->body;
        if (b->kinematic) {
            body.pending_ = {};
            b->stepVelocity = Vec3(0);
            for (ColliderRecord* c : b->colliders)
                if (c->isWheel()) static_cast<WheelCollider&>(*c->collider).grounded_ = false;
            continue;
        }
        for (ColliderRecord* c : b->colliders)
            if (c->isWheel()) DriveWheel(*b, static_cast<WheelCollider&>(*c->collider));
        btRigidBody& rb = *b->rb;
        Vec3 v = physics::Ls(rb.getLinearVelocity());
        Vec3 w = physics::Ls(rb.getAngularVelocity());
        if (body.pending_.any) {
            const RigidBody::Pending& p = body.pending_;
            const float invMass = 1.0f / body.mass_;
            v += (p.linear[kForce] * invMass + p.linear[kAcceleration]) * dt +
                 p.linear[kImpulse] * invMass + p.linear[kVelocityChange];
            const Vec3 angularImpulse = p.angular[kForce] * dt + p.angular[kImpulse];
            w += physics::Ls(rb.getInvInertiaTensorWorld() * physics::Bt(angularImpulse)) +
                 p.angular[kAcceleration] * dt + p.angular[kVelocityChange];
            body.pending_ = {};
        }
        if (body.useGravity_) v += gravity * dt;
        v *= physics::LinearFactor(body.constraints_);
        w *= physics::AngularFactor(body.constraints_);
        v *= std::max(0.0f, 1.0f - body.drag_ * dt);
        w *= std::max(0.0f, 1.0f - body.angularDrag_ * dt);
        rb.setLinearVelocity(physics::Bt(v));
        rb.setAngularVelocity(physics::Bt(w));
        b->stepVelocity = v;
    }
}

void PhysicsWorld::Impl::WriteBack() {
    for (BodyRecord* b : bodies) {
        if (!b->inWorld || b->kinematic) continue;
        const btTransform& centre = b->rb->getWorldTransform();
        const Quat rot = physics::Ls(centre.getRotation());
        b->body->transform().SetPositionAndRotation(physics::Ls(centre.getOrigin()) - rot * b->com,
                                                    rot);
    }
    // Versions are taken once every body is back, so a body under another stays put.
    for (BodyRecord* b : bodies) {
        if (!b->inWorld) continue;
        b->seenVersion = b->body->transform().hierarchyVersion();
        const btTransform& centre = b->rb->getWorldTransform();
        for (ColliderRecord* c : b->colliders)
            if (c->objectInWorld) c->object.setWorldTransform(centre * c->local);
    }
    aabbsStale = true;
}

namespace {
// The collider of a pair's end at a contact point: its own, or its body's child `index`.
ColliderRecord* ColliderAt(const End& end, int index, const btVector3& point) {
    if (end.own) return end.own;
    const auto& solids = end.body->solids;
    if (index >= 0 && index < static_cast<int>(solids.size()))
        return solids[static_cast<size_t>(index)];
    // No child index (a contact Bullet made up on its own): the solid nearest the point.
    ColliderRecord* nearest = nullptr;
    float best = 0;
    const btTransform& centre = end.body->rb->getWorldTransform();
    for (ColliderRecord* c : solids) {
        const float d = (centre * c->local.getOrigin()).distance2(point);
        if (!nearest || d < best) {
            nearest = c;
            best = d;
        }
    }
    return nearest;
}
}  // namespace

void PhysicsWorld::Impl::CollectEvents() {
    triggerScratch.clear();
    contactScratch.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const End e0 = physics::Decode(m->getBody0());
        const End e1 = physics::Decode(m->getBody1());
        const bool triggers = (e0.own && e0.own->trigger) || (e1.own && e1.own->trigger);
        for (int p = 0; p < points; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            ColliderRecord* c0 = ColliderAt(e0, pt.m_index0, pt.getPositionWorldOnA());
            ColliderRecord* c1 = ColliderAt(e1, pt.m_index1, pt.getPositionWorldOnB());
            if (!c0 || !c1 || !c0->inWorld || !c1->inWorld) continue;
            if (triggers) {
                if (c0->serial < c1->serial) {
                    triggerScratch.push_back({c0->serial, c1->serial, c0, c1});
                } else {
                    triggerScratch.push_back({c1->serial, c0->serial, c1, c0});
                }
                continue;
            }
            if (!(e0.body && !e0.body->kinematic) && !(e1.body && !e1.body->kinematic)) continue;
            ContactSide s0{e0.body, c0}, s1{e1.body, c1};
            const Vec3 point =
                physics::Ls((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            const Vec3 normal = physics::Ls(pt.m_normalWorldOnB);  // from 1 toward 0
            if (s0.serial() < s1.serial()) {
                contactScratch.push_back(
                    {s0.serial(), s1.serial(), pt.getDistance(), s0, s1, point, normal});
            } else {
                contactScratch.push_back(
                    {s1.serial(), s0.serial(), pt.getDistance(), s1, s0, point, -normal});
            }
        }
    }

    std::sort(triggerScratch.begin(), triggerScratch.end());
    triggerScratch.erase(
        std::unique(triggerScratch.begin(), triggerScratch.end(),
                    [](const TriggerPair& x, const TriggerPair& y) { return x.SameKey(y); }),
        triggerScratch.end());
    // The deepest point of each pair sorts first and stays.
    std::sort(contactScratch.begin(), contactScratch.end());
    contactScratch.erase(
        std::unique(contactScratch.begin(), contactScratch.end(),
                    [](const ContactPair& x, const ContactPair& y) { return x.SameKey(y); }),
        contactScratch.end());

    triggerEvents.clear();
    size_t i = 0, j = 0;
    while (i < triggerPairs.size() || j < triggerScratch.size()) {
        if (j == triggerScratch.size() ||
            (i < triggerPairs.size() && triggerPairs[i] < triggerScratch[j])) {
            triggerEvents.push_back({triggerPairs[i].a, triggerPairs[i].b, false});
            ++i;
        } else if (i == triggerPairs.size() || triggerScratch[j] < triggerPairs[i]) {
            triggerEvents.push_back({triggerScratch[j].a, triggerScratch[j].b, true});
            ++j;
        } else {
            ++i;
            ++j;
        }
    }
    triggerPairs.swap(triggerScratch);

    contactEvents.clear();
    i = 0;
    for (const ContactPair& now : contactScratch) {
        while (i < contactPairs.size() &&
               (contactPairs[i].lo < now.lo ||
                (contactPairs[i].lo == now.lo && contactPairs[i].hi < now.hi)))
            ++i;
        if (i < contactPairs.size() && contactPairs[i].SameKey(now)) continue;
        contactEvents.push_back(
            {now.a, now.b, now.point, now.normal, now.a.velocity(), now.b.velocity()});
    }
    contactPairs.swap(contactScratch);
}

void PhysicsWorld::Impl::AddReceivers(SceneObject& o, Collider* other, bool first) {
    for (const auto& component : o.components()) {
        if (component->IsRemoved()) continue;
        auto* b = dynamic_cast<Behaviour*>(component.get());
        if (!b) continue;
        const bool known =
            std::any_of(receivers.begin(), receivers.end(),
                        [b](const physics::Receiver& r) { return r.behaviour == b; });
        if (!known) receivers.push_back({b, other, first});
    }
}

void PhysicsWorld::Impl::AddTriggerSide(const ColliderRecord& self, Collider* other, bool first) {
    SceneObject* bodyObject = self.owner ? &self.owner->body->object() : nullptr;
    if (self.trigger || !bodyObject) AddReceivers(self.collider->object(), other, first);
    if (bodyObject) AddReceivers(*bodyObject, other, first);
}

void PhysicsWorld::Impl::Deliver() {
    // Handlers may show, hide, move or remove anything: each event checks its colliders are
    // still in the world, each call that its behaviour still listens.
    for (const TriggerEvent& e : triggerEvents) {
        if (!e.a->inWorld || !e.b->inWorld) continue;
        receivers.clear();
        AddTriggerSide(*e.a, e.b->collider, true);
        AddTriggerSide(*e.b, e.a->collider, false);
        for (const physics::Receiver& r : receivers) {
            if (r.behaviour->IsRemoved() || !r.behaviour->isActiveAndEnabled()) continue;
            if (e.enter) {
                r.behaviour->OnTriggerEnter(*r.other);
            } else {
                r.behaviour->OnTriggerLeave(*r.other);
            }
        }
    }
    for (const ContactEvent& e : contactEvents) {
        if (!e.a.collider->inWorld || !e.b.collider->inWorld) continue;
        receivers.clear();
        AddReceivers(e.a.object(), e.b.collider->collider, true);
        AddReceivers(e.b.object(), e.a.collider->collider, false);
        for (const physics::Receiver& r : receivers) {
            if (r.behaviour->IsRemoved() || !r.behaviour->isActiveAndEnabled()) continue;
            const ContactSide& self = r.first ? e.a : e.b;
            const ContactSide& other = r.first ? e.b : e.a;
            Contact contact;
            contact.thisCollider = self.collider->collider;
            contact.other = other.collider->collider;
            contact.otherBody = other.body ? other.body->body : nullptr;
            contact.otherObject = &other.object();
            contact.relativeVelocity =
                r.first ? e.velocityA - e.velocityB : e.velocityB - e.velocityA;
            contact.point = e.point;
            contact.normal = r.first ? e.normal : -e.normal;
            r.behaviour->OnContact(contact);
        }
    }
}

// ---- PhysicsWorld -----------------------------------------------------------

PhysicsWorld::PhysicsWorld(Game& game) : game_(game) {
    physics::UseRecyclingBulletMemory();
    impl_ = std::make_unique<Impl>();
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step(float dt) {
    if (!(dt > 0) || !std::isfinite(dt)) return;
    Impl& w = *impl_;
    w.FreeReleased();
    w.Sync();
    w.ApplyForces(dt, gravity_);
    w.world.stepSimulation(dt, 0, dt);
    w.WriteBack();
    w.CollectEvents();
    w.Deliver();
}

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance) {
    const float length = glm::length(direction);
    if (!(length > 0) || !std::isfinite(length) || !physics::Finite(origin) || !(maxDistance > 0))
        return std::nullopt;
    Impl& w = *impl_;
    w.Sync();
    w.RefreshAabbs();
    const Vec3 unit = direction / length;
    const physics::RayProbe probe =
        w.Cast(origin, unit, std::min(maxDistance, physics::kRayReach), nullptr);
    if (!probe.hit) return std::nullopt;
    RaycastHit hit;
    hit.collider = probe.hit->collider;
    hit.body = probe.hitBody ? probe.hitBody->body : nullptr;
    hit.object = hit.body ? &hit.body->object() : &hit.collider->object();
    hit.distance = probe.distance();
    hit.point = origin + unit * hit.distance;
    hit.normal = probe.normal;
    return hit;
}

// ---- bodies -----------------------------------------------------------------

void PhysicsWorld::ShowBody(RigidBody& body) {
    Impl& w = *impl_;
    BodyRecord* b = body.record_;
    if (!b) {
        b = new BodyRecord(body, body.serial_);
        body.record_ = b;
        Impl::InsertBySerial(w.bodies, b);
    }
    b->shown = true;
    b->shapeDirty = true;
    w.structureDirty = true;
}

void PhysicsWorld::HideBody(RigidBody& body) {
    BodyRecord* b = body.record_;
    if (!b || !b->shown) return;
    Impl& w = *impl_;
    b->shown = false;
    if (b->inWorld) w.RemoveBodyFromWorld(*b);
    for (ColliderRecord* c : b->colliders) w.PurgeTriggers(c->serial);
    w.PurgeContacts(b->serial);
    // Shown again, it starts at rest.
    body.velocity_ = body.angularVelocity_ = Vec3(0);
    body.pending_ = {};
    w.structureDirty = true;
}

void PhysicsWorld::ReleaseBody(RigidBody& body) {
    BodyRecord* b = body.record_;
    if (!b) return;
    Impl& w = *impl_;
    HideBody(body);
    for (ColliderRecord* c : b->colliders) {
        c->owner = nullptr;  // static, or another body's, from the next sync
        c->inWorld = false;
    }
    std::erase(w.bodies, b);
    w.releasedBodies.push_back(b);  // events of this step may still name it
    body.record_ = nullptr;
}

void PhysicsWorld::BodyMassChanged(RigidBody& body) {
    if (body.record_) body.record_->massDirty = true;
}

void PhysicsWorld::BodyShapeChanged(RigidBody& body) {
    if (body.record_) body.record_->shapeDirty = true;
}

Vec3 PhysicsWorld::BodyVelocity(const RigidBody& body) const {
    const BodyRecord* b = body.record_;
    return b && b->inWorld ? physics::Ls(b->rb->getLinearVelocity()) : body.velocity_;
}

void PhysicsWorld::SetBodyVelocity(RigidBody& body, Vec3 velocity) {
    BodyRecord* b = body.record_;
    if (b && b->inWorld) {
        b->rb->setLinearVelocity(physics::Bt(velocity));
    } else {
        body.velocity_ = velocity;
    }
}

Vec3 PhysicsWorld::BodyAngularVelocity(const RigidBody& body) const {
    const BodyRecord* b = body.record_;
    return b && b->inWorld ? physics::Ls(b->rb->getAngularVelocity()) : body.angularVelocity_;
}

void PhysicsWorld::SetBodyAngularVelocity(RigidBody& body, Vec3 velocity) {
    BodyRecord* b = body.record_;
    if (b && b->inWorld) {
        b->rb->setAngularVelocity(physics::Bt(velocity));
    } else {
        body.angularVelocity_ = velocity;
    }
}

Vec3 PhysicsWorld::BodyCenterOfMass(const RigidBody& body) const {
    const BodyRecord* b = body.record_;
    if (!b || !b->inWorld) return Vec3(0);
    const Vec3 s = b->scale;
    return {s.x != 0 ? b->com.x / s.x : 0, s.y != 0 ? b->com.y / s.y : 0,
            s.z != 0 ? b->com.z / s.z : 0};
}

// ---- colliders --------------------------------------------------------------

void PhysicsWorld::ShowCollider(Collider& collider) {
    Impl& w = *impl_;
    ColliderRecord* c = collider.record_;
    if (!c) {
        const physics::Kind kind = collider.shape_ == Collider::Shape::Box ? physics::Kind::Box
                                   : collider.shape_ == Collider::Shape::Sphere
                                       ? physics::Kind::Sphere
                                       : physics::Kind::Wheel;
        c = new ColliderRecord(collider, kind, collider.serial_);
        collider.record_ = c;
        Impl::InsertBySerial(w.colliders, c);
    }
    c->shown = true;
    c->shapeDirty = true;
    w.structureDirty = true;
}

void PhysicsWorld::HideCollider(Collider& collider) {
    ColliderRecord* c = collider.record_;
    if (!c || !c->shown) return;
    Impl& w = *impl_;
    c->shown = false;
    w.Detach(*c);
    // No leave event now, and a fresh enter when shown again.
    w.PurgeTriggers(c->serial);
    w.PurgeContacts(c->serial);
    if (c->isWheel()) static_cast<WheelCollider&>(collider).grounded_ = false;
}

void PhysicsWorld::ReleaseCollider(Collider& collider) {
    ColliderRecord* c = collider.record_;
    if (!c) return;
    HideCollider(collider);
    std::erase(impl_->colliders, c);
    impl_->releasedColliders.push_back(c);  // events of this step may still name it
    collider.record_ = nullptr;
}

void PhysicsWorld::ColliderChanged(Collider& collider) {
    ColliderRecord* c = collider.record_;
    if (!c) return;
    c->shapeDirty = true;
    if (c->owner) c->owner->shapeDirty = true;
}

}  // namespace ls
