// Bringing the physics world up to date with the scene: objects shown, hidden or moved by game
// code, colliders joining or leaving bodies, shapes and mass properties changed.
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>
#include <memory>

#include "core/physics/collider.h"
#include "core/physics/physics_world_impl.h"
#include "core/physics/rigid_body.h"
#include "core/scene_object.h"

namespace ls {

namespace {
// The newest write to a collider's transform or to those between it and its body's: what moves
// the collider within the body (the body's own moves, and its ancestors', move it with it).
uint64_t VersionBelow(const Transform& collider, const Transform& body) {
    uint64_t version = 0;
    for (const Transform* t = &collider; t && t != &body; t = t->parent())
        version = std::max(version, t->version());
    return version;
}
}  // namespace

void PhysicsWorld::Impl::Sync() {
    if (!pending && moved.empty()) return;
    if (physicsComponents > roomFor) ReserveRoom();
    if (structureDirty) ResolveOwners();
    // A component call may have changed anything: every record is looked at. Otherwise only
    // those at or below a transform written to since the last sync, in the same order.
    const bool everything = pending;
    pending = false;
    if (hearingDirty) HearAgain();
    if (everything) {
        for (Transform* t : moved) t->SetListedMoved(false);
        moved.clear();
        for (ColliderRecord* c : colliders) SyncStatic(*c);
    } else {
        ListMoved();
        for (ColliderRecord* c : visitColliders) SyncStatic(*c);
    }
    // A static collider moved under a body: owners change, and bodies with them.
    const bool ownersChanged = structureDirty;
    if (structureDirty) ResolveOwners();
    if (everything || ownersChanged) {
        for (BodyRecord* b : bodies) SyncBody(*b);
    } else {
        for (BodyRecord* b : visitBodies) SyncBody(*b, true);
    }
}

void PhysicsWorld::Impl::SyncStatic(ColliderRecord& c) {
    if (!c.shown || c.owner || c.isWheel()) return;
    const uint64_t version = c.collider->transform().hierarchyVersion();
    if (!c.objectInWorld || c.shapeDirty) {
        PlaceStatic(c, version);
    } else if (version != c.seenVersion) {
        if (FindOwner(c)) {
            CheckOwner(c);  // moved under a body
        } else {
            MoveStatic(c, version);
        }
    }
}

void PhysicsWorld::Impl::SyncBody(BodyRecord& b, bool listed) {
    if (!b.shown) return;
    bool rebuild = !b.inWorld || b.shapeDirty;
    for (size_t i = 0; i < b.colliders.size() && !rebuild; ++i) rebuild = b.colliders[i]->shapeDirty;
    if (rebuild) {
        Build(b);
        return;
    }
    const uint64_t version = b.body->transform().hierarchyVersion();
    bool childMoved = listed && b.childMovedMark;
    if (!listed)
        for (const ColliderRecord* c : b.colliders)
            if (VersionBelow(c->collider->transform(), b.body->transform()) != c->seenVersion) {
                childMoved = true;
                break;
            }
    if (version != b.seenVersion && Teleport(b, version)) return;
    if (childMoved && MoveChildren(b)) return;
    if (b.massDirty) ApplyMassProps(b);
}

void PhysicsWorld::Impl::ListMoved() {
    ++visits;
    visitColliders.clear();
    visitBodies.clear();
    for (Transform* t : moved) {
        t->SetListedMoved(false);
        const Listing& listing = ListingOf(*t);
        for (uint32_t i = 0; i < listing.bodyCount; ++i) {
            const Listing::Body& entry = listedBodies[listing.bodiesAt + i];
            BodyRecord* b = entry.record;
            if (b->visitMark != visits) {
                b->visitMark = visits;
                b->childMovedMark = false;
                visitBodies.push_back(b);
            }
            b->childMovedMark = b->childMovedMark || entry.childMoved;
        }
        for (uint32_t i = 0; i < listing.staticCount; ++i) {
            ColliderRecord* c = listedStatics[listing.staticsAt + i];
            if (c->visitMark != visits) {
                c->visitMark = visits;
                visitColliders.push_back(c);
            }
        }
    }
    moved.clear();
    auto bySerial = [](const auto* x, const auto* y) { return x->serial < y->serial; };
    std::sort(visitColliders.begin(), visitColliders.end(), bySerial);
    std::sort(visitBodies.begin(), visitBodies.end(), bySerial);
}

namespace {
// Whether `t` is `of` or one of its ancestors: moving it carries `of` along.
bool AtOrAbove(const Transform& t, const Transform& of) {
    for (const Transform* up = &of; up; up = up->parent())
        if (up == &t) return true;
    return false;
}
}  // namespace

uint32_t PhysicsWorld::Impl::ListingSlot(Transform& t) {
    uint32_t slot = t.physicsListing();
    if (slot != 0 && listings[slot - 1].transform == &t) return slot;
    if (!freeListings.empty()) {
        slot = freeListings.back();
        freeListings.pop_back();
    } else if (listings.size() < listings.capacity()) {
        listings.emplace_back();
        slot = static_cast<uint32_t>(listings.size());
    } else {
        // No room laid by: share a slot, its transform walked again when it next moves.
        slot = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&t) / alignof(Transform) %
                                     listings.size()) +
               1;
    }
    t.SetPhysicsListing(slot);
    listings[slot - 1] = Listing{};
    listings[slot - 1].transform = &t;
    return slot;
}

const PhysicsWorld::Impl::Listing& PhysicsWorld::Impl::ListingOf(Transform& t) {
    Listing& listing = listings[ListingSlot(t) - 1];
    uint64_t key = ListingKey();
    if (listing.key == key && key == listedKey) return listing;
    // Half the room used: every listing is walked again as its transform moves, so that the
    // rows never outgrow the room (a walk lists at most every record once).
    if (key != listedKey || listedBodies.size() + listedStatics.size() > listedRoom / 2) {
        if (key == listedKey) key = ++listingChanges + Transform::physicsTreeStamp();
        listedBodies.clear();
        listedStatics.clear();
        listedKey = key;
    }
    listing.key = key;
    listing.bodiesAt = static_cast<uint32_t>(listedBodies.size());
    listing.staticsAt = static_cast<uint32_t>(listedStatics.size());
    ListBelow(t.object());
    listing.bodyCount = static_cast<uint32_t>(listedBodies.size()) - listing.bodiesAt;
    listing.staticCount = static_cast<uint32_t>(listedStatics.size()) - listing.staticsAt;
    // A collider on a body moved from below the body's own transform moves within the body;
    // from the body's transform or above, the whole body moves. (A collider whose transform is
    // no longer below its body's counts as moved within it.)
    for (uint32_t i = 0; i < listing.bodyCount; ++i) {
        Listing::Body& entry = listedBodies[listing.bodiesAt + i];
        entry.childMoved = entry.childMoved && !AtOrAbove(t, entry.record->body->transform());
    }
    return listing;
}

void PhysicsWorld::Impl::ListBelow(const SceneObject& o) {
    if (o.transform().carriesPhysics())
        for (const auto& component : o.components()) {
            if (component->IsRemoved()) continue;
            if (component->physicsPart() == Component::PhysicsPart::Collider) {
                ColliderRecord* c = static_cast<const Collider*>(component.get())->record_;
                if (!c) continue;
                // One on a body is looked at with its body.
                if (c->owner) {
                    listedBodies.push_back({c->owner, true});
                } else {
                    listedStatics.push_back(c);
                }
            } else if (component->physicsPart() == Component::PhysicsPart::Body) {
                if (BodyRecord* b = static_cast<const RigidBody*>(component.get())->record_)
                    listedBodies.push_back({b, false});
            }
        }
    for (const SceneObject* child : o.children())
        if (child->transform().physicsBelow()) ListBelow(*child);
}

void PhysicsWorld::Impl::DropListing(Transform& t) {
    const uint32_t slot = t.physicsListing();
    t.SetPhysicsListing(0);
    if (slot == 0 || listings[slot - 1].transform != &t) return;  // shared since
    listings[slot - 1] = Listing{};
    freeListings.push_back(slot);
}

void PhysicsWorld::Impl::TransformMoved(Transform& t) {
    if (writingBack) return;
    t.SetListedMoved(true);
    moved.push_back(&t);
}

void PhysicsWorld::Impl::ReserveRoom() {
    // Every body and collider could be in the world at once, each its own collision object:
    // placeholders fill the world up to that many and leave again, so that Bullet's lists keep
    // their length and the recycling allocator keeps the proxies and tree nodes they freed.
    // Kinematic bodies, so that the list of moving bodies grows as well; in a row, each
    // touching the next, so that the list of overlapping pairs does too. A quarter more, so
    // that a scene growing a few at a time does not lay room by at every sync.
    const size_t want = physicsComponents + physicsComponents / 4;
    const size_t inWorld = static_cast<size_t>(world.getNumCollisionObjects());
    const size_t count = want > inWorld ? want - inWorld : 0;
    std::vector<std::unique_ptr<btRigidBody>> placeholders;
    placeholders.reserve(count);
    while (placeholders.size() < count) {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &placeholder);
        auto body = std::make_unique<btRigidBody>(info);
        body->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                btCollisionObject::CF_NO_CONTACT_RESPONSE);
        body->setUserIndex(physics::kPlaceholderProxy);
        // Far below the world; 1.5 radii apart.
        body->setWorldTransform(btTransform(
            btQuaternion::getIdentity(),
            btVector3(float(placeholders.size()) * 1.5f * placeholder.getRadius(), -1e4f, 0)));
        placeholders.push_back(std::move(body));
    }
    for (const auto& body : placeholders) world.addRigidBody(body.get());
    // Pairs are found at the next step, not as a box joins: each placeholder is paired with
    // the next four at once, as many as the row's boxes overlap.
    btOverlappingPairCache& pairs = *world.getPairCache();
    for (size_t i = 0; i < count; ++i)
        for (size_t k = 1; k <= 4 && i + k < count; ++k)
            pairs.addOverlappingPair(placeholders[i]->getBroadphaseHandle(),
                                     placeholders[i + k]->getBroadphaseHandle());
    for (size_t i = count; i-- > 0;) world.removeRigidBody(placeholders[i].get());
    // The islands' and the solver's working lists, and a step's touching pairs before they are
    // merged: up to four points a pair, a body or a trigger touching one other thing at a time.
    const size_t contacts = 4 * bodies.size(), triggers = 4 * colliders.size();
    visitColliders.reserve(want);
    visitBodies.reserve(want);
    staleBodies.reserve(want);
    ownerChecks.reserve(2 * want);
    staleStatics.reserve(want);
    wheelStale.reserve(want);
    liveBodies.reserve(want);
    // Every record listed twice over, and slots for twice as many moved transforms.
    listedRoom = 4 * want;
    listedBodies.reserve(listedRoom);
    listedStatics.reserve(listedRoom);
    listings.reserve(2 * want);
    freeListings.reserve(2 * want);
    moved.reserve(2 * want);
    world.getSimulationIslandManager()->getUnionFind().reset(static_cast<int>(want));
    solver.Reserve(static_cast<int>(want), static_cast<int>(contacts));
    contactPairs.reserve(contacts);
    contactScratch.reserve(contacts);
    contactEvents.reserve(contacts);
    triggerPairs.reserve(triggers);
    triggerScratch.reserve(triggers);
    triggerEvents.reserve(triggers);
    roomFor = want;
}

BodyRecord* PhysicsWorld::Impl::FindOwner(const ColliderRecord& c) const {
    for (const SceneObject* o = &c.collider->object(); o; o = o->parent())
        for (const auto& component : o->components()) {
            if (component->IsRemoved() || component->physicsPart() != Component::PhysicsPart::Body)
                continue;
            const auto* body = static_cast<const RigidBody*>(component.get());
            if (body->record_ && body->record_->shown) return body->record_;
        }
    return nullptr;
}

void PhysicsWorld::Impl::CheckOwner(ColliderRecord& c) {
    ownerChecks.push_back(&c);
    structureDirty = true;
}

void PhysicsWorld::Impl::CheckOwnersBelow(const SceneObject& o) {
    for (const auto& component : o.components())
        if (!component->IsRemoved() && component->physicsPart() == Component::PhysicsPart::Collider)
            if (ColliderRecord* c = static_cast<const Collider*>(component.get())->record_) CheckOwner(*c);
    // A collider ever shown marked the way up to it; one never shown is checked when it is.
    for (const SceneObject* child : o.children())
        if (child->transform().physicsBelow()) CheckOwnersBelow(*child);
}

void PhysicsWorld::Impl::ResolveOwners() {
    structureDirty = false;
    auto bySerial = [](const ColliderRecord* x, const ColliderRecord* y) { return x->serial < y->serial; };
    std::sort(ownerChecks.begin(), ownerChecks.end(), bySerial);
    ownerChecks.erase(std::unique(ownerChecks.begin(), ownerChecks.end()), ownerChecks.end());
    for (ColliderRecord* c : ownerChecks) {
        if (!c->shown) continue;
        BodyRecord* owner = FindOwner(*c);
        if (owner == c->owner) continue;
        Detach(*c);
        c->owner = owner;
        ++listingChanges;
        if (owner) {
            InsertBySerial(owner->colliders, c);
            owner->shapeDirty = true;
        }
    }
    ownerChecks.clear();
}

void PhysicsWorld::Impl::Detach(ColliderRecord& c) {
    if (BodyRecord* b = c.owner) {
        std::erase(b->colliders, &c);
        if (std::find(b->solids.begin(), b->solids.end(), &c) != b->solids.end()) {
            // The compound must not keep a shape that may go; the body is rebuilt before use.
            b->compound.removeChildShape(c.shape.get());
            b->solids.clear();
        }
        std::erase(b->wheels, &c);
        if (std::find(b->triggers.begin(), b->triggers.end(), &c) != b->triggers.end()) {
            b->triggerCompound.removeChildShape(c.shape.get());
            b->triggers.clear();
        }
        b->shapeDirty = true;
        c.owner = nullptr;
        ++listingChanges;
    }
    if (c.objectInWorld) {
        Unstale(c);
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
    c.shape->setUserPointer(&c);
    c.shape->setUserIndex(physics::kColliderProxy);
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
    Unstale(c);
    if (c.objectInWorld) {
        world.removeCollisionObject(&c.object);
        c.objectInWorld = false;
    }
    EnsureShape(c, c.collider->transform().lossyScale());
    c.trigger = c.collider->isTrigger();
    WorkOutHearing(c);  // before it joins: the broadphase may pair it at once
    c.object.setCollisionShape(c.shape.get());
    c.object.setWorldTransform(ColliderWorldTransform(*c.collider));
    c.object.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                               (c.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    c.object.setUserPointer(&c);
    c.object.setUserIndex(physics::kColliderProxy);
    world.addCollisionObject(&c.object);
    c.refreshedLo = c.object.getBroadphaseHandle()->m_aabbMin;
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
    MarkStale(c);
    c.seenVersion = version;
}

void PhysicsWorld::Impl::RemoveBodyFromWorld(BodyRecord& b) {
    Unstale(b);
    world.removeRigidBody(b.rb.get());
    if (b.triggersInWorld) {
        world.removeCollisionObject(&b.triggerObject);
        b.triggersInWorld = false;
    }
    for (ColliderRecord* c : b.colliders) c->inWorld = false;
    b.inWorld = false;
    std::erase(liveBodies, &b);
}

// The body's trigger volumes, emptied by Build, as one object placed at the body's centre.
void PhysicsWorld::Impl::BuildTriggers(BodyRecord& b, const btTransform& centre) {
    for (ColliderRecord* c : b.colliders) {
        if (!c->trigger) continue;
        b.triggerCompound.addChildShape(c->local, c->shape.get());
        b.triggers.push_back(c);
    }
    if (b.triggers.empty()) return;
    b.triggerObject.setCollisionShape(&b.triggerCompound);
    b.triggerObject.setWorldTransform(centre);
    b.triggerObject.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                      btCollisionObject::CF_NO_CONTACT_RESPONSE);
    world.addCollisionObject(&b.triggerObject);
    b.triggerObject.forceActivationState(DISABLE_DEACTIVATION);
    b.triggersInWorld = true;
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
    b.wheels.clear();
    while (b.triggerCompound.getNumChildShapes() > 0)
        b.triggerCompound.removeChildShapeByIndex(b.triggerCompound.getNumChildShapes() - 1);
    b.triggers.clear();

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
        c->seenVersion = VersionBelow(ct, t);
        c->trigger = !c->isWheel() && c->collider->trigger_;
        c->shapeDirty = false;
        if (c->isWheel()) {
            b.wheels.push_back(c);
            continue;
        }
        EnsureShape(*c, ct.lossyScale());
        if (c->trigger) continue;
        const bool box = c->kind == physics::Kind::Box;
        const Vec3 h = c->halfExtents;
        const float vol = box ? 8 * h.x * h.y * h.z : 4.18879f * c->radius * c->radius * c->radius;
        centroid += c->objectOffset * vol;
        volume += vol;
    }
    WorkOutHearing(b);  // before it joins: the broadphase may pair it at once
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

    for (ColliderRecord* c : b.colliders) c->inWorld = true;
    BuildTriggers(b, centre);
    b.inWorld = true;
    InsertBySerial(liveBodies, &b);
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
    // Boxed again by the step; its trigger volumes are never hit by a query.
    if (b.triggersInWorld) b.triggerObject.setWorldTransform(centre);
    MarkStale(b);
    b.seenVersion = version;
    return false;
}

bool PhysicsWorld::Impl::MoveChildren(BodyRecord& b) {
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
        c->seenVersion = VersionBelow(ct, t);
    }
    for (size_t i = 0; i < b.solids.size(); ++i)
        b.compound.updateChildTransform(static_cast<int>(i), b.solids[i]->local, false);
    b.compound.recalculateLocalAabb();
    world.updateSingleAabb(b.rb.get());
    if (b.triggersInWorld) {
        for (size_t i = 0; i < b.triggers.size(); ++i)
            b.triggerCompound.updateChildTransform(static_cast<int>(i), b.triggers[i]->local,
                                                   false);
        b.triggerCompound.recalculateLocalAabb();
        world.updateSingleAabb(&b.triggerObject);
    }
    return false;
}

}  // namespace ls
