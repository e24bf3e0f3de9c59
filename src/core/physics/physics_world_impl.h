#pragma once
// The physics world's inside: Bullet's world, the records, the pairs touching and the events
// of a step. Its members are defined by concern: physics_sync.cpp (bringing the world up to
// date with the scene), physics_step.cpp (a step and its events), physics_queries.cpp (rays).
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <new>
#include <vector>

#include "core/physics/physics_records.h"
#include "core/physics/physics_world.h"
#include "core/transform.h"

namespace ls {

class Behaviour;
class Collider;
class SceneObject;
class WheelCollider;

namespace physics {

// Whether two volumes of two objects that meet are worth Bullet's exact test: solids always,
// a trigger only when a behaviour its events go to acts on what the other volume is (a car's
// pass strips and another car's body meet unheard, though that car's side sensors hear it).
bool ChildPairHeard(const btCollisionShape* a, const btCollisionShape* b);

// Which pairs Bullet may even look at: never within one body, never two static colliders,
// solids only when one side is dynamic; triggers whenever a body takes part and a behaviour
// on one side acts on what the other side is (two cars' sensors, say, meet unheard).
class PairFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // Placeholders touch only each other.
        if (IsPlaceholder(p0) || IsPlaceholder(p1)) return IsPlaceholder(p0) && IsPlaceholder(p1);
        const End a = Decode(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const End b = Decode(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (!a.body && !b.body) return false;
        if (a.body == b.body) return false;
        if ((a.solidBody() && a.body->solids.empty()) || (b.solidBody() && b.body->solids.empty()))
            return false;
        if (a.trigger() || b.trigger())
            return (a.hears() & b.carries()) != 0 || (b.hears() & a.carries()) != 0;
        return (a.body && !a.body->kinematic) || (b.body && !b.body->kinematic);
    }

private:
    static bool IsPlaceholder(const btBroadphaseProxy* p) {
        return static_cast<const btCollisionObject*>(p->m_clientObject)->getUserIndex() ==
               kPlaceholderProxy;
    }
};

// Bullet's solver, with room in its working lists for a number of bodies and contact points.
class Solver final : public btSequentialImpulseConstraintSolver {
public:
    void Reserve(int bodies, int contacts) {
        m_tmpSolverBodyPool.reserve(bodies + 1);
        m_tmpSolverContactConstraintPool.reserve(contacts);
        m_tmpSolverContactFrictionConstraintPool.reserve(2 * contacts);
        m_orderTmpConstraintPool.reserve(contacts);
        m_orderFrictionConstraintPool.reserve(2 * contacts);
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
    RayProbe(Vec3 origin, Vec3 direction, float reach, const BodyRecord* skip);

    // A proxy the broadphase hands over; one whose box is stale is left to VisitStale.
    bool process(const btBroadphaseProxy* proxy) override;

    ColliderRecord* hit = nullptr;
    BodyRecord* hitBody = nullptr;
    Vec3 normal{0, 0, 0};
    float distance() const { return best_; }

    // Tests one proxy's solids, stale or not.
    void Visit(const btBroadphaseProxy* proxy);
    // Tests the bodies and static colliders moved since their boxes were refreshed, which
    // process() passes over, those whose present box meets the ray.
    void VisitStale(const std::vector<BodyRecord*>& bodies,
                    const std::vector<ColliderRecord*>& statics);

private:
    void Test(ColliderRecord& c, const btTransform& t, BodyRecord* body);
    bool MeetsBox(const btVector3& lo, const btVector3& hi) const;
    bool HitBox(Vec3 half, const btTransform& t, float& at, Vec3& n) const;
    bool HitSphere(float r, const btTransform& t, float& at, Vec3& n) const;

    Vec3 origin_, direction_;
    float best_;
    const BodyRecord* skip_;
};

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
    Impl();
    ~Impl();

    // ---- bringing the world up to date with the scene ----

    void Sync();
    void SyncStatic(ColliderRecord& c);
    // `listed`: the body was listed by ListMoved, which has told whether a collider may have
    // moved within it; otherwise every collider's transforms are compared with their last look.
    void SyncBody(BodyRecord& b, bool listed = false);
    // The records at and below the moved transforms, by serial, into the visit lists.
    void ListMoved();
    // What a transform's subtree holds, walked once and kept until the records or the
    // hierarchy change: a ride moves the same cars every step, and walking each car's objects
    // and components again would touch far more memory than its records.
    struct Listing {
        const Transform* transform = nullptr;
        uint64_t key = 0;                         // ListingKey() when walked
        uint32_t bodiesAt = 0, bodyCount = 0;     // in listedBodies
        uint32_t staticsAt = 0, staticCount = 0;  // in listedStatics
        struct Body {
            BodyRecord* record;
            bool childMoved;  // listed from below the body's own transform
        };
    };
    const Listing& ListingOf(Transform& t);
    uint32_t ListingSlot(Transform& t);
    void ListBelow(const SceneObject& o);
    // Changes whenever a listing may have gone stale: records made or released, owners
    // changed, physics marked on a transform, a transform carrying physics reparented.
    uint64_t ListingKey() const { return listingChanges + Transform::physicsTreeStamp(); }
    uint64_t listingChanges = 0;
    // Slot - 1 of a transform's physicsListing(); those of gone transforms are used again.
    std::vector<Listing> listings;
    std::vector<uint32_t> freeListings;
    // What the listings hold, for the key they were walked with (any other key makes them all
    // stale): rows that are only ever appended to within room laid by, and emptied when the
    // key changes or half the room is used.
    std::vector<Listing::Body> listedBodies;
    std::vector<ColliderRecord*> listedStatics;
    uint64_t listedKey = 0;
    size_t listedRoom = 0;
    void DropListing(Transform& t);
    void TransformMoved(Transform& t);
    // The colliders whose owner may have changed since the last sync get it worked out
    // again: a car handed out by the pool changes its own, not every collider's in the world.
    void ResolveOwners();
    void CheckOwner(ColliderRecord& c);
    void CheckOwnersBelow(const SceneObject& o);
    std::vector<ColliderRecord*> ownerChecks;
    BodyRecord* FindOwner(const ColliderRecord& c) const;
    void Detach(ColliderRecord& c);
    bool ShapeMatches(const ColliderRecord& c, Vec3 scale) const;
    void EnsureShape(ColliderRecord& c, Vec3 scale);
    void PlaceStatic(ColliderRecord& c, uint64_t version);
    void MoveStatic(ColliderRecord& c, uint64_t version);
    void Build(BodyRecord& b);
    void ApplyMassProps(BodyRecord& b);
    bool Teleport(BodyRecord& b, uint64_t version);
    bool MoveChildren(BodyRecord& b);
    void RemoveBodyFromWorld(BodyRecord& b);
    void BuildTriggers(BodyRecord& b, const btTransform& centre);
    void ReserveRoom();

    // ---- which volumes are worth pairing ----

    // One bit a tag, in the order first seen; the last bit stands for every tag past the rest.
    uint64_t TagBit(const std::string& tag);
    // The tags the trigger hooks of an object's behaviours act on; every bit when one acts on all.
    uint64_t Hears(const SceneObject& o);
    void WorkOutHearing(ColliderRecord& c);  // own object
    void WorkOutHearing(BodyRecord& b);
    void HearAgain();
    std::vector<std::string> tagBits;
    bool hearingDirty = false;

    // ---- a step ----

    void ApplyForces(float dt, Vec3 gravity);
    void DriveWheels(BodyRecord& b);
    struct WheelRay {
        WheelCollider* wheel;
        Vec3 origin, down;
        float reach, radius;  // metres
    };
    std::vector<WheelRay> wheelRays;                       // one body's, reused
    std::vector<const btBroadphaseProxy*> wheelGround;  // what its wheels may stand on
    std::vector<BodyRecord*> wheelStale;  // bodies moved since boxed, near its wheels
    void WriteBack();
    void KeepBoxed(BodyRecord& b);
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

    physics::RayProbe Cast(Vec3 origin, Vec3 direction, float reach, const BodyRecord* skip);

    // ---- boxes refreshed lazily ----

    // Game code moves a ride's cars and the rig with its road-side volumes every frame, and
    // rays look between steps. A moved object's broadphase box is not refreshed at once: the
    // step boxes every active body afresh itself, and a static collider's box is refreshed
    // once, just before the step; queries meanwhile test the moved ones where they are.
    void MarkStale(BodyRecord& b);
    void MarkStale(ColliderRecord& c);
    void Unstale(BodyRecord& b);
    void Unstale(ColliderRecord& c);
    void RefreshStaleStatics();
    void RefreshStatic(ColliderRecord& c);
    static constexpr float kStepsBoxedAhead = 3;
    static constexpr float kMostBoxedAhead = 5;  // metres a refresh, of the travel boxed ahead
    void StepBoxedBodies();  // after the step: every body's box is fresh again
    std::vector<BodyRecord*> staleBodies;
    std::vector<ColliderRecord*> staleStatics;

    template <class T>
    static void InsertBySerial(std::vector<T*>& list, T* item) {
        list.insert(std::upper_bound(list.begin(), list.end(), item,
                                     [](const T* x, const T* y) { return x->serial < y->serial; }),
                    item);
    }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    physics::Solver solver;
    btDiscreteDynamicsWorld world;
    physics::PairFilter filter;
    btSphereShape placeholder{0.01f};  // stands in for a body with no solid collider

    std::vector<BodyRecord*> bodies;         // every body attached to an object, by serial
    // Those in the world, by serial: what a step drives and writes back, without a look at
    // the pool's hidden copies.
    std::vector<BodyRecord*> liveBodies;
    std::vector<ColliderRecord*> colliders;  // likewise
    bool structureDirty = false;             // something shown or hidden: owners to resolve
    // Sync looks at every record: a component call since the last one.
    bool pending = true;
    // Otherwise it looks only at what is at or below the transforms written to since (the
    // step's own write-back aside): a ride moves a few cars between steps, not its road.
    std::vector<Transform*> moved;
    bool writingBack = false;
    uint64_t visits = 0;  // syncs that listed records to look at
    std::vector<ColliderRecord*> visitColliders;
    std::vector<BodyRecord*> visitBodies;
    // Bodies and colliders that exist, shown or not (pooled copies waiting hidden included),
    // and how many of them Bullet has room for at once: room is laid by before a sync shows
    // more than that, so that the pool's copies coming and going never touch the heap.
    size_t physicsComponents = 0;
    size_t roomFor = 0;

    // Pairs touching after the last step, and this step's, sorted by key.
    std::vector<TriggerPair> triggerPairs, triggerScratch;
    std::vector<ContactPair> contactPairs, contactScratch;
    std::vector<TriggerEvent> triggerEvents;
    std::vector<ContactEvent> contactEvents;
    std::vector<physics::Receiver> receivers;
    // Records of removed components, freed at the next step once no event can name them.
    std::vector<BodyRecord*> releasedBodies;
    std::vector<ColliderRecord*> releasedColliders;

    // Storage of freed collider records, kept for the next collider shown: objects made and
    // removed through a ride (patches on the road) then cost the heap nothing once warmed up.
    std::vector<void*> spareColliderStorage;
    static constexpr size_t kMostSpareColliders = 256;

    ColliderRecord* NewColliderRecord(Collider& collider, physics::Kind kind, uint64_t serial) {
        void* storage = nullptr;
        if (spareColliderStorage.empty()) {
            storage =
                ::operator new (sizeof(ColliderRecord), std::align_val_t{alignof(ColliderRecord)});
        } else {
            storage = spareColliderStorage.back();
            spareColliderStorage.pop_back();
        }
        return new (storage) ColliderRecord(collider, kind, serial);
    }
    void FreeColliderRecord(ColliderRecord* c) {
        c->~ColliderRecord();
        if (spareColliderStorage.size() < kMostSpareColliders) {
            spareColliderStorage.push_back(c);
        } else {
            ::operator delete (c, std::align_val_t{alignof(ColliderRecord)});
        }
    }

    void FreeReleased() {
        for (BodyRecord* b : releasedBodies) delete b;
        for (ColliderRecord* c : releasedColliders) FreeColliderRecord(c);
        releasedBodies.clear();
        releasedColliders.clear();
    }
};

}  // namespace ls
