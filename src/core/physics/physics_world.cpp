#include "core/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <time.h>

#include <cmath>

#include "core/physics/bullet_memory.h"
#include "core/physics/collider.h"
#include "core/physics/physics_world_impl.h"
#include "core/physics/rigid_body.h"
#include "core/scene_object.h"

namespace ls {

PhysicsWorld::Impl::Impl()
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
    gCompoundChildShapePairCallback = physics::ChildPairHeard;
    gCompoundCompoundChildShapePairCallback = physics::ChildPairHeard;
    // A moved box looks for new pairs in one pass of the moved against both trees at the next
    // step, not once per move against each tree at once: a ride moves most of its volumes
    // (traffic, the triggers riding on it) every step, several of them more than once.
    broadphase.m_deferedcollide = true;
    bodies.reserve(64);
    liveBodies.reserve(64);
    colliders.reserve(256);
    triggerPairs.reserve(256);
    triggerScratch.reserve(256);
    contactPairs.reserve(128);
    contactScratch.reserve(128);
    triggerEvents.reserve(64);
    contactEvents.reserve(64);
    receivers.reserve(16);
    wheelRays.reserve(8);
    wheelGround.reserve(64);
    wheelStale.reserve(64);
    releasedBodies.reserve(16);
    releasedColliders.reserve(32);
    spareColliderStorage.reserve(kMostSpareColliders);
    ReserveRoom();  // the solver's lists, which even a step without bodies uses
}

PhysicsWorld::Impl::~Impl() {
    for (ColliderRecord* c : colliders) {
        if (c->objectInWorld) world.removeCollisionObject(&c->object);
        c->collider->record_ = nullptr;
    }
    for (BodyRecord* b : bodies) {
        if (b->inWorld) world.removeRigidBody(b->rb.get());
        if (b->triggersInWorld) world.removeCollisionObject(&b->triggerObject);
        b->body->record_ = nullptr;
    }
    for (ColliderRecord* c : colliders) FreeColliderRecord(c);
    for (BodyRecord* b : bodies) delete b;
    FreeReleased();
    for (void* storage : spareColliderStorage)
        ::operator delete(storage, std::align_val_t{alignof(ColliderRecord)});
}

// ---- PhysicsWorld -----------------------------------------------------------

namespace {
// The calling thread's CPU time in seconds: a benchmark's figure on a busy machine.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
}  // namespace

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
    w.RefreshStaleStatics();
    w.ApplyForces(dt, gravity_);
    if (measureBullet_) {
        const double start = ThreadCpuSeconds();
        w.world.stepSimulation(dt, 0, dt);
        bulletSeconds_ += ThreadCpuSeconds() - start;
    } else {
        w.world.stepSimulation(dt, 0, dt);
    }
    w.StepBoxedBodies();
    w.WriteBack();
    w.CollectEvents();
    w.Deliver();
}

void PhysicsWorld::AttachBody(RigidBody& body) {
    Impl& w = *impl_;
    ++w.physicsComponents;
    body.serial_ = ++serial_;
    body.record_ = new BodyRecord(body, body.serial_);
    Impl::InsertBySerial(w.bodies, body.record_);
    ++w.listingChanges;
}

void PhysicsWorld::AttachCollider(Collider& collider) {
    Impl& w = *impl_;
    ++w.physicsComponents;
    collider.serial_ = ++serial_;
    const physics::Kind kind = collider.shape_ == Collider::Shape::Box      ? physics::Kind::Box
                               : collider.shape_ == Collider::Shape::Sphere ? physics::Kind::Sphere
                                                                            : physics::Kind::Wheel;
    collider.record_ = w.NewColliderRecord(collider, kind, collider.serial_);
    Impl::InsertBySerial(w.colliders, collider.record_);
    ++w.listingChanges;
    // Room in the body it will most likely join, for when it is first shown.
    if (const RigidBody* body = collider.object().GetComponentInParent<RigidBody>();
        body && body->record_)
        body->record_->ExpectCollider();
}

void PhysicsWorld::Detached() { --impl_->physicsComponents; }

void PhysicsWorld::TransformMoved(Transform& t) { impl_->TransformMoved(t); }

void PhysicsWorld::TransformGone(Transform& t) {
    if (t.listedMoved()) std::erase(impl_->moved, &t);
    t.SetListedMoved(false);
    impl_->DropListing(t);
}

// ---- bodies -----------------------------------------------------------------

void PhysicsWorld::ShowBody(RigidBody& body) {
    Impl& w = *impl_;
    BodyRecord* b = body.record_;
    if (!b) return;  // released
    b->shown = true;
    b->shapeDirty = true;
    w.CheckOwnersBelow(body.object());
    w.pending = true;
    body.transform().MarkCarriesPhysics();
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
    for (ColliderRecord* c : b->colliders) w.CheckOwner(*c);
    w.structureDirty = true;
    w.pending = true;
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
    w.pending = true;
    ++w.listingChanges;
    std::erase(w.bodies, b);
    w.releasedBodies.push_back(b);  // events of this step may still name it
    body.record_ = nullptr;
}

void PhysicsWorld::BodyMassChanged(RigidBody& body) {
    if (!body.record_) return;
    body.record_->massDirty = true;
    impl_->pending = true;
}

void PhysicsWorld::BodyShapeChanged(RigidBody& body) {
    if (!body.record_) return;
    body.record_->shapeDirty = true;
    impl_->pending = true;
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
    if (!c) return;  // released
    c->shown = true;
    c->shapeDirty = true;
    w.CheckOwner(*c);
    w.pending = true;
    collider.transform().MarkCarriesPhysics();
}

void PhysicsWorld::HideCollider(Collider& collider) {
    ColliderRecord* c = collider.record_;
    if (!c || !c->shown) return;
    Impl& w = *impl_;
    c->shown = false;
    w.pending = true;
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
    std::erase(impl_->ownerChecks, c);
    ++impl_->listingChanges;
    impl_->releasedColliders.push_back(c);  // events of this step may still name it
    collider.record_ = nullptr;
}

void PhysicsWorld::ColliderChanged(Collider& collider) {
    ColliderRecord* c = collider.record_;
    if (!c) return;
    c->shapeDirty = true;
    if (c->owner) c->owner->shapeDirty = true;
    impl_->pending = true;
}

}  // namespace ls
