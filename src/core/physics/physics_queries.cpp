// Ray queries against the physics world's solid colliders.
#include <algorithm>
#include <cmath>

#include "core/physics/collider.h"
#include "core/physics/physics_world_impl.h"
#include "core/physics/rigid_body.h"
#include "core/scene_object.h"

namespace ls {
namespace physics {

// Fills in what Bullet's tree walk reads from its ray callback. The direction must be of unit
// length, so that distances along the ray are metres.
RayProbe::RayProbe(Vec3 origin, Vec3 direction, float reach, const BodyRecord* skip)
    : origin_(origin), direction_(direction), best_(reach), skip_(skip) {
    for (int k = 0; k < 3; ++k) {
        // An axis the ray does not move along gets a huge inverse instead of a division by zero.
        m_rayDirectionInverse[k] = direction[k] == 0.0f ? BT_LARGE_FLOAT : 1.0f / direction[k];
        m_signs[k] = m_rayDirectionInverse[k] < 0 ? 1u : 0u;
    }
    m_lambda_max = reach;
}

// Called by the broadphase for each proxy whose box the ray may cross. Stale ones are left to
// VisitStale, since their broadphase box may no longer match their place; testing them here too
// would be double work.
bool RayProbe::process(const btBroadphaseProxy* proxy) {
    const End end = Decode(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    const bool stale = end.own ? end.own->boxStale : !end.triggers && end.body->boxStale;
    if (!stale) Visit(proxy);
    return true;
}

void RayProbe::Visit(const btBroadphaseProxy* proxy) {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const End end = Decode(o);
    if (end.triggers) return;  // a body's trigger volumes
    // A proxy stands either for a single collider or for a body's solids; the first kind is
    // finished within this branch.
    if (end.own) {
        // Triggers (static or on a body) are never hit.
        if (!end.own->trigger && !end.body && end.own->inWorld)
            Test(*end.own, o->getWorldTransform(), nullptr);
        return;
    }
    if (end.body == skip_) return;
    // Each solid is placed from the body's current transform and tested on its own, so the hit
    // names the very collider and not just the compound.
    const btTransform& centre = end.body->rb->getWorldTransform();
    for (ColliderRecord* c : end.body->solids)
        if (c && c->inWorld) Test(*c, centre * c->local, end.body);
}

// Runs after the tree walk, when best_ may already be shorter, so boxes beyond the nearest hit are
// passed over without an exact test.
void RayProbe::VisitStale(const std::vector<BodyRecord*>& bodies,
                          const std::vector<ColliderRecord*>& statics) {
    for (BodyRecord* b : bodies)
        if (b->boxStale && b->inWorld && MeetsBox(b->boxLo, b->boxHi))
            Visit(b->rb->getBroadphaseHandle());
    for (ColliderRecord* c : statics)
        if (c->boxStale && c->objectInWorld && MeetsBox(c->boxLo, c->boxHi))
            Visit(c->object.getBroadphaseHandle());
}

bool RayProbe::MeetsBox(const btVector3& lo, const btVector3& hi) const {
    // A millimetre of slack: rounding never passes over a box the exact test would hit.
    constexpr float kSlack = 1e-3f;
    // The ray is inside the box while it is between both planes of every axis: enter is the latest
    // entry, leave the earliest exit. From z = 0 along +z, a box from z = 4 to 6 gives about 3.999
    // and 6.001, or a miss if best_ is 3.
    float enter = 0, leave = best_ + kSlack;
    for (int k = 0; k < 3; ++k) {
        const float from = lo[k] - kSlack, to = hi[k] + kSlack;
        // Nearly parallel to these planes: dividing would blow up, so the origin must already lie
        // between them.
        if (std::abs(direction_[k]) < 1e-12f) {
            if (origin_[k] < from || origin_[k] > to) return false;
            continue;
        }
        float t1 = (from - origin_[k]) / direction_[k];
        float t2 = (to - origin_[k]) / direction_[k];
        if (t1 > t2) std::swap(t1, t2);
        enter = std::max(enter, t1);
        leave = std::min(leave, t2);
        if (enter > leave) return false;
    }
    return true;
}

void RayProbe::Test(ColliderRecord& c, const btTransform& t, BodyRecord* body) {
    float at = 0;
    Vec3 n;
    const bool box = c.kind == Kind::Box;
    if (!(box ? HitBox(c.halfExtents, t, at, n) : HitSphere(c.radius, t, at, n))) return;
    // Ties go to the earlier collider, whatever order the broadphase visits them in.
    if (at < best_ || (at == best_ && hit && c.serial < hit->serial)) {
        // Shortening best_ makes the later tests reject whatever lies farther. It starts as the
        // reach, and a tie needs an earlier hit, so a surface exactly at the reach is not hit.
        best_ = at;
        hit = &c;
        hitBody = body;
        normal = n;
    }
}

bool RayProbe::HitBox(Vec3 half, const btTransform& t, float& at, Vec3& n) const {
    const btMatrix3x3& basis = t.getBasis();
    // In Bullet a vector times a matrix uses the transpose, which undoes a rotation.
    const btVector3 lo = (Bt(origin_) - t.getOrigin()) * basis;  // into the box's frame
    const btVector3 ld = Bt(direction_) * basis;
    // Strict comparisons: a ray starting exactly on a face is not inside and can still hit that
    // face at distance 0.
    if (std::abs(lo.x()) < half.x && std::abs(lo.y()) < half.y && std::abs(lo.z()) < half.z)
        return false;  // starts inside
    float enter = 0, leave = best_;
    int axis = -1;
    float side = 0;
    // For a box of half size 1 at the origin and a ray from (0, 0, -5) along +z, x and y pass as
    // parallel axes, then z gives t1 = 4 and t2 = 6. The hit is at 4 with side -1, so the normal
    // faces back along the ray.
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
    // No face was entered at or after the start, as when the ray leaves outward from a face it
    // starts on.
    if (axis < 0) return false;
    btVector3 faceNormal(0, 0, 0);
    faceNormal[axis] = side;
    at = enter;
    n = Ls(basis * faceNormal);
    return true;
}

bool RayProbe::HitSphere(float r, const btTransform& t, float& at, Vec3& n) const {
    const Vec3 centre = Ls(t.getOrigin());
    const Vec3 oc = origin_ - centre;
    // Solves t * t + 2bt + c = 0, which holds because the direction is a unit vector. For radius 1
    // and a centre 5 ahead, c = 24, b = -5 and disc = 1, so the hit is at 5 - 1 = 4.
    const float c = glm::dot(oc, oc) - r * r;
    if (c < 0) return false;  // starts inside
    const float b = glm::dot(oc, direction_);
    const float disc = b * b - c;
    if (disc < 0) return false;
    const float hitAt = -b - std::sqrt(disc);
    // The nearer root is negative when the sphere lies behind the origin.
    if (hitAt < 0 || hitAt > best_) return false;
    at = hitAt;
    n = glm::normalize(origin_ + direction_ * hitAt - centre);
    return true;
}

}  // namespace physics

// Two passes make one answer: the tree walk covers proxies with current boxes, then the stale
// lists cover the rest with the same probe, so the nearest hit wins across both.
physics::RayProbe PhysicsWorld::Impl::Cast(Vec3 origin, Vec3 direction, float reach,
                                           const BodyRecord* skip) {
    physics::RayProbe probe(origin, direction, reach, skip);
    broadphase.rayTest(physics::Bt(origin), physics::Bt(origin + direction * reach), probe);
    probe.VisitStale(staleBodies, staleStatics);
    return probe;
}

// Safe to repeat: the flag keeps the body in the list once, while the box is measured anew on each
// call, so it follows a body that moves again.
void PhysicsWorld::Impl::MarkStale(BodyRecord& b) {
    if (!b.boxStale) {
        b.boxStale = true;
        staleBodies.push_back(&b);
    }
    b.compound.getAabb(b.rb->getWorldTransform(), b.boxLo, b.boxHi);
}

void PhysicsWorld::Impl::MarkStale(ColliderRecord& c) {
    if (!c.boxStale) {
        c.boxStale = true;
        staleStatics.push_back(&c);
    }
    c.shape->getAabb(c.object.getWorldTransform(), c.boxLo, c.boxHi);
}

void PhysicsWorld::Impl::Unstale(BodyRecord& b) {
    if (!b.boxStale) return;
    b.boxStale = false;
    // Flag and list change together; a flag cleared alone would leave an entry behind and let the
    // next MarkStale add a second.
    std::erase(staleBodies, &b);
}

void PhysicsWorld::Impl::Unstale(ColliderRecord& c) {
    if (!c.boxStale) return;
    c.boxStale = false;
    std::erase(staleStatics, &c);
}

void PhysicsWorld::Impl::RefreshStaleStatics() {
    for (ColliderRecord* c : staleStatics) {
        RefreshStatic(*c);
        c->boxStale = false;
    }
    staleStatics.clear();
}

// Gives the broadphase a new box for a static collider's current transform, stretched ahead when
// the collider keeps moving.
void PhysicsWorld::Impl::RefreshStatic(ColliderRecord& c) {
    // Boxed as the world boxes any collision object, with the contact threshold around it.
    btVector3 lo, hi;
    c.shape->getAabb(c.object.getWorldTransform(), lo, hi);
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    lo -= threshold;
    hi += threshold;
    auto* proxy = static_cast<btDbvtProxy*>(c.object.getBroadphaseHandle());
    // Travel is measured between low corners at successive refreshes, and the corner is stored
    // before the early return so that the next difference spans one refresh only.
    const btVector3 travel = lo - c.refreshedLo;
    c.refreshedLo = lo;
    // Still inside the box it was given, in the tree of moving objects: nothing to rebuild.
    if (proxy->stage != btDbvtBroadphase::STAGECOUNT &&
        proxy->leaf->volume.Contain(btDbvtVolume::FromMM(lo, hi))) {
        broadphase.setAabb(proxy, lo, hi, &dispatcher);
        return;
    }
    // A collider that travels on with what carries it (the rig's volumes, every frame) is
    // boxed a few steps ahead along its way, so that the next steps find it inside.
    btVector3 aheadLo = lo, aheadHi = hi;
    for (int k = 0; k < 3; ++k) {
        // Only the leading side grows: a travel of 0.5 along +z, if under the cap, raises the high
        // z by 0.5 * kStepsBoxedAhead. The cap keeps a long jump from making a huge box.
        const float ahead = std::min(std::abs(travel[k]), kMostBoxedAhead) * kStepsBoxedAhead;
        if (travel[k] > 0) aheadHi[k] += ahead;
        if (travel[k] < 0) aheadLo[k] -= ahead;
    }
    broadphase.setAabb(proxy, aheadLo, aheadHi, &dispatcher);
}

// Unlike RefreshStaleStatics this computes no boxes and only drops the marks, so the broadphase
// must already hold current boxes for these bodies.
void PhysicsWorld::Impl::StepBoxedBodies() {
    for (BodyRecord* b : staleBodies) b->boxStale = false;
    staleBodies.clear();
}

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance) {
    const float length = glm::length(direction);
    // Written as negated comparisons so that NaN fails them too and gives no hit.
    if (!(length > 0) || !std::isfinite(length) || !physics::Finite(origin) || !(maxDistance > 0))
        return std::nullopt;
    Impl& w = *impl_;
    // Sync comes before the cast, so that the ray meets objects where game code has put them.
    w.Sync();
    // Scaled to unit length, so maxDistance and the reported distance are metres however long the
    // given direction is.
    const Vec3 unit = direction / length;
    const physics::RayProbe probe =
        w.Cast(origin, unit, std::min(maxDistance, physics::kRayReach), nullptr);
    if (!probe.hit) return std::nullopt;
    RaycastHit hit;
    hit.collider = probe.hit->collider;
    hit.body = probe.hitBody ? probe.hitBody->body : nullptr;
    // A hit on a body reports the body's object, even when the collider sits on a child; a static
    // collider reports its own.
    hit.object = hit.body ? &hit.body->object() : &hit.collider->object();
    hit.distance = probe.distance();
    hit.point = origin + unit * hit.distance;
    hit.normal = probe.normal;
    return hit;
}

}  // namespace ls
