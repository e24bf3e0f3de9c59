#pragma once
// Boxes, spheres and an event recorder for physics tests and benchmarks.
#include <string>
#include <utility>
#include <vector>

#include "core/behaviour.h"
#include "core/game.h"
#include "core/physics/collider.h"
#include "core/physics/physics_world.h"
#include "core/physics/rigid_body.h"

namespace ls::test {

inline constexpr double kStep = 0.02;  // one physics step per frame of this length

// A box collider on a new object, with a rigid body if asked.
struct BoxDef {
    Vec3 position{0, 0, 0};
    Vec3 size{1, 1, 1};
    bool trigger = false;
    bool collider = true;  // false: the object carries no collider of its own
    bool body = false;
    bool kinematic = false;
    bool gravity = false;
    float mass = 1;
    float drag = 0;
    Vec3 velocity{0, 0, 0};
    SceneObject* parent = nullptr;
};

inline SceneObject* MakeBox(Game& game, std::string name, const BoxDef& def) {
    SceneObject* o = game.CreateObject(std::move(name), def.parent);
    o->transform().SetPosition(def.position);
    if (def.collider)
        o->AddComponent<BoxCollider>([&](BoxCollider& box) {
            box.SetSize(def.size);
            box.SetTrigger(def.trigger);
        });
    if (def.body)
        o->AddComponent<RigidBody>([&](RigidBody& b) {
            b.SetMass(def.mass);
            b.SetDrag(def.drag);
            b.SetUseGravity(def.gravity);
            b.SetKinematic(def.kinematic);
            b.SetVelocity(def.velocity);
        });
    return o;
}

inline SceneObject* MakeSphere(Game& game, std::string name, Vec3 position, float radius,
                               SceneObject* parent = nullptr) {
    SceneObject* o = game.CreateObject(std::move(name), parent);
    o->transform().SetPosition(position);
    o->AddComponent<SphereCollider>([&](SphereCollider& s) { s.SetRadius(radius); });
    return o;
}

inline void RunFrames(Game& game, int frames) {
    for (int i = 0; i < frames; ++i) game.Frame(kStep);
}

// Records the physics events its object receives.
class PhysicsEvents : public Behaviour {
public:
    LS_COMPONENT(PhysicsEvents)
    struct TriggerCall {
        bool enter;
        Collider* other;
    };
    std::vector<TriggerCall> triggers;
    std::vector<Contact> contacts;

    void OnTriggerEnter(Collider& other) override { triggers.push_back({true, &other}); }
    void OnTriggerLeave(Collider& other) override { triggers.push_back({false, &other}); }
    void OnContact(const Contact& contact) override { contacts.push_back(contact); }

    int enters() const { return Count(true); }
    int leaves() const { return Count(false); }

private:
    int Count(bool enter) const {
        int n = 0;
        for (const auto& t : triggers) n += t.enter == enter;
        return n;
    }
};

}  // namespace ls::test
