// A fixed step: forces and wheels, Bullet's integration, placements written back to the scene,
// then the trigger and contact events of the step, delivered in creation order.
#include <algorithm>

#include "core/behaviour.h"
#include "core/physics/collider.h"
#include "core/physics/physics_world_impl.h"
#include "core/physics/rigid_body.h"
#include "core/scene_object.h"

namespace ls {

namespace {
// Every proxy whose box meets a query box: the ground candidates of a body's wheels.
struct ProxyList final : btBroadphaseAabbCallback {
    explicit ProxyList(std::vector<const btBroadphaseProxy*>& out) : proxies(out) {}
    bool process(const btBroadphaseProxy* proxy) override {
        proxies.push_back(proxy);
        return true;
    }
    std::vector<const btBroadphaseProxy*>& proxies;
};
}  // namespace

void PhysicsWorld::Impl::DriveWheels(BodyRecord& b) {
    // A wheel looks straight down for the ground within its travel. The body's wheels share
    // one look at the broadphase, over the box around all their rays; each ray is then tested
    // exactly against what is in it, as a ray of its own would be (the nearest hit, ties to the
    // earlier collider, whatever the order).
    wheelRays.clear();
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    btVector3 hi(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
    for (ColliderRecord* c : b.wheels) {
        auto& wheel = static_cast<WheelCollider&>(*c->collider);
        const Transform& t = wheel.transform();
        const Vec3 down = -(t.rotation() * kUp);
        const float radius = wheel.radius() * physics::MaxAbs(t.lossyScale());
        const WheelRay ray{&wheel, wheel.WorldCenter(), down, wheel.suspensionDistance() + radius, radius};
        for (const Vec3& end : {ray.origin, ray.origin + ray.down * ray.reach}) {
            lo.setMin(physics::Bt(end));
            hi.setMax(physics::Bt(end));
        }
        wheelRays.push_back(ray);
    }
    if (wheelRays.empty()) return;
    wheelGround.clear();
    ProxyList ground(wheelGround);
    broadphase.aabbTest(lo, hi, ground);
    // Bodies moved by game code since the last step are boxed where they were: those whose
    // present box meets the wheels' are tested where they now are.
    wheelStale.clear();
    for (BodyRecord* other : staleBodies)
        if (other != &b && other->boxStale && other->inWorld && TestAabbAgainstAabb2(lo, hi, other->boxLo, other->boxHi))
            wheelStale.push_back(other);
    RigidBody& body = *b.body;
    for (const WheelRay& ray : wheelRays) {
        physics::RayProbe probe(ray.origin, ray.down, ray.reach, &b);
        for (const btBroadphaseProxy* proxy : wheelGround) probe.process(proxy);
        probe.VisitStale(wheelStale, {});
        WheelCollider& wheel = *ray.wheel;
        wheel.grounded_ = probe.hit != nullptr;
        if (!wheel.grounded_ || wheel.motorTorque() == 0) continue;
        body.pending_.linear[static_cast<int>(ForceMode::Force)] +=
            wheel.SteeredForward() * (wheel.motorTorque() / ray.radius);
        body.pending_.any = true;
    }
}

void PhysicsWorld::Impl::ApplyForces(float dt, Vec3 gravity) {
    constexpr int kForce = static_cast<int>(ForceMode::Force);
    constexpr int kAcceleration = static_cast<int>(ForceMode::Acceleration);
    constexpr int kImpulse = static_cast<int>(ForceMode::Impulse);
    constexpr int kVelocityChange = static_cast<int>(ForceMode::VelocityChange);
    for (BodyRecord* b : liveBodies) {
        RigidBody& body = *b->body;
        if (b->kinematic) {
            body.pending_ = {};
            b->stepVelocity = Vec3(0);
            for (ColliderRecord* c : b->wheels)
                static_cast<WheelCollider&>(*c->collider).grounded_ = false;
            continue;
        }
        DriveWheels(*b);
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
    // The step's own moves leave the world in step with the scene: they are not listed.
    writingBack = true;
    for (BodyRecord* b : liveBodies) {
        if (b->kinematic) continue;
        const btTransform& centre = b->rb->getWorldTransform();
        const Quat rot = physics::Ls(centre.getRotation());
        b->body->transform().SetPositionAndRotation(physics::Ls(centre.getOrigin()) - rot * b->com,
                                                    rot);
        KeepBoxed(*b);
    }
    writingBack = false;
    // Versions are taken once every body is back, so a body under another stays put.
    for (BodyRecord* b : liveBodies) {
        b->seenVersion = b->body->transform().hierarchyVersion();
        if (b->triggersInWorld) b->triggerObject.setWorldTransform(b->rb->getWorldTransform());
    }
}

void PhysicsWorld::Impl::KeepBoxed(BodyRecord& b) {
    // Bullet boxes a body at the start of its step, around where it was and where it was
    // heading; rays until the next step look through those boxes. A body the solver pushed
    // out of its box (a contact, a push out of an overlap) is boxed again where it ended.
    const btBroadphaseProxy* proxy = b.rb->getBroadphaseHandle();
    if (!proxy) return;
    btVector3 lo, hi;
    b.rb->getCollisionShape()->getAabb(b.rb->getWorldTransform(), lo, hi);
    const btVector3& boxLo = proxy->m_aabbMin;
    const btVector3& boxHi = proxy->m_aabbMax;
    if (lo.x() < boxLo.x() || lo.y() < boxLo.y() || lo.z() < boxLo.z() || hi.x() > boxHi.x() ||
        hi.y() > boxHi.y() || hi.z() > boxHi.z())
        world.updateSingleAabb(b.rb.get());
}

namespace {
// The collider of a pair's end at a contact point: its own, or its body's (or its body's
// trigger object's) child `index`.
ColliderRecord* ColliderAt(const End& end, int index, const btVector3& point) {
    if (end.own) return end.own;
    const auto& solids = end.triggers ? end.body->triggers : end.body->solids;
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
        const bool triggers = e0.trigger() || e1.trigger();
        for (int p = 0; p < points; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            ColliderRecord* c0 = ColliderAt(e0, pt.m_index0, pt.getPositionWorldOnA());
            ColliderRecord* c1 = ColliderAt(e1, pt.m_index1, pt.getPositionWorldOnB());
            if (!c0 || !c1 || !c0->inWorld || !c1->inWorld) continue;
            if (triggers) {
                const TriggerPair pair = c0->serial < c1->serial
                                             ? TriggerPair{c0->serial, c1->serial, c0, c1}
                                             : TriggerPair{c1->serial, c0->serial, c1, c0};
                // A manifold's points mostly name the same two volumes: one entry for a run of
                // them, so that the step sorts a pair's entries, not each of its points.
                if (triggerScratch.empty() || !triggerScratch.back().SameKey(pair))
                    triggerScratch.push_back(pair);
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
        auto* b = BehaviourOf(*component);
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

}  // namespace ls
