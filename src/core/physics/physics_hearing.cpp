// Which volumes are worth pairing: a trigger's meeting goes to the behaviours on both sides,
// and most of them act only on some others (a car's sensor on cars and the road, a pass strip
// on the bike). Each end of a pair knows the tags its behaviours act on and the tags it counts
// as, one bit a tag; a pair that no behaviour on either side acts on is never made. Every
// event a behaviour acts on still comes, as before.
#include <algorithm>
#include <iterator>
#include <string>

#include "core/behaviour.h"
#include "core/physics/collider.h"
#include "core/physics/physics_world_impl.h"
#include "core/physics/rigid_body.h"
#include "core/scene_object.h"

namespace ls {

namespace {
constexpr size_t kTagBits = 64;
constexpr uint64_t kEveryTag = ~0ull;
}  // namespace

uint64_t PhysicsWorld::Impl::TagBit(const std::string& tag) {
    const auto known = std::find(tagBits.begin(), tagBits.end(), tag);
    if (known != tagBits.end()) return 1ull << static_cast<size_t>(known - tagBits.begin());
    // Tags past the last bit share it: they meet more than they need to, never less.
    if (tagBits.size() == kTagBits - 1) return 1ull << (kTagBits - 1);
    tagBits.push_back(tag);
    return 1ull << (tagBits.size() - 1);
}

uint64_t PhysicsWorld::Impl::Hears(const SceneObject& o) {
    uint64_t hears = 0;
    for (const auto& component : o.components()) {
        if (component->IsRemoved()) continue;
        const auto* b = BehaviourOf(*component);
        if (!b || !(b->hooks() & Behaviour::kTriggerHooks)) continue;
        const auto tags = b->TriggerTagsHeard();
        if (tags.empty()) return kEveryTag;
        for (std::string_view tag : tags) hears |= TagBit(std::string(tag));
    }
    return hears;
}

void PhysicsWorld::Impl::WorkOutHearing(ColliderRecord& c) {
    // Its own object hears its events, whether it is a trigger or not.
    const SceneObject& o = c.collider->object();
    c.hears = Hears(o);
    c.carries = TagBit(o.tag());
}

void PhysicsWorld::Impl::WorkOutHearing(BodyRecord& b) {
    // A solid's events go to the body's object; a trigger's to its own object as well. A solid
    // counts as its own object's tag and its body's, a trigger as its own object's only.
    const SceneObject& body = b.body->object();
    const uint64_t bodyHears = Hears(body);
    const uint64_t bodyTag = TagBit(body.tag());
    b.solidsHear = bodyHears;
    b.solidsCarry = 0;
    b.triggersHear = bodyHears;
    b.triggersCarry = 0;
    for (ColliderRecord* c : b.colliders) {
        if (c->isWheel()) continue;
        const SceneObject& o = c->collider->object();
        // Each volume's own, for the volumes of two objects that meet (see ChildPairHeard).
        if (c->trigger) {
            c->hears = bodyHears | Hears(o);
            c->carries = TagBit(o.tag());
            b.triggersHear |= c->hears;
            b.triggersCarry |= c->carries;
        } else {
            c->hears = bodyHears;
            c->carries = TagBit(o.tag()) | bodyTag;
            b.solidsCarry |= c->carries;
        }
    }
}

namespace physics {

namespace {
struct Hearing {
    bool trigger;
    uint64_t hears, carries;
};

Hearing HearingOf(const btCollisionShape* shape) {
    switch (shape->getUserIndex()) {
        case kColliderProxy: {
            const auto* c = static_cast<const ColliderRecord*>(shape->getUserPointer());
            return {c->trigger, c->hears, c->carries};
        }
        case kBodyProxy: {
            const auto* b = static_cast<const BodyRecord*>(shape->getUserPointer());
            return {false, b->solidsHear, b->solidsCarry};
        }
        case kTriggersProxy: {
            const auto* b = static_cast<const BodyRecord*>(shape->getUserPointer());
            return {true, b->triggersHear, b->triggersCarry};
        }
        default:
            return {false, ~0ull, ~0ull};  // a shape of no record: meets everything
    }
}
}  // namespace

bool ChildPairHeard(const btCollisionShape* a, const btCollisionShape* b) {
    const Hearing x = HearingOf(a), y = HearingOf(b);
    if (!x.trigger && !y.trigger) return true;
    return (x.hears & y.carries) != 0 || (y.hears & x.carries) != 0;
}

}  // namespace physics

void PhysicsWorld::Impl::HearAgain() {
    // Rare (a tag or a listening behaviour changed while shown): whatever now hears or counts
    // otherwise is placed again, so that its pairs are made anew.
    hearingDirty = false;
    for (ColliderRecord* c : colliders) {
        if (!c->objectInWorld) continue;
        const uint64_t hears = c->hears, carries = c->carries;
        WorkOutHearing(*c);
        if (c->hears != hears || c->carries != carries) c->shapeDirty = true;
    }
    for (BodyRecord* b : bodies) {
        if (!b->inWorld) continue;
        const uint64_t before[] = {b->solidsHear, b->solidsCarry, b->triggersHear, b->triggersCarry};
        WorkOutHearing(*b);
        const uint64_t now[] = {b->solidsHear, b->solidsCarry, b->triggersHear, b->triggersCarry};
        if (!std::equal(std::begin(before), std::end(before), std::begin(now))) b->shapeDirty = true;
    }
}

void PhysicsWorld::HearingChanged() {
    impl_->hearingDirty = true;
    impl_->pending = true;
}

}  // namespace ls
