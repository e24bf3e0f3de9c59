#pragma once
// A rigid body: moves its object, and the colliders on it and its children, under physics.
#include <cstdint>

#include "core/component.h"
#include "core/math.h"

namespace ls {

namespace physics {
struct BodyRecord;
}

// How AddForce reads its vector. All of them take effect at the next physics step.
enum class ForceMode : uint8_t {
    Force,           // newtons, over the step: velocity += force × step / mass
    Acceleration,    // metres per second², over the step, whatever the mass
    Impulse,         // newton seconds, at once: velocity += impulse / mass
    VelocityChange,  // metres per second, at once, whatever the mass
};

// Axes along which the body may not move or about which it may not turn (world axes).
enum class Constraints : uint8_t {
    None = 0,
    FreezePositionX = 1 << 0,
    FreezePositionY = 1 << 1,
    FreezePositionZ = 1 << 2,
    FreezeRotationX = 1 << 3,
    FreezeRotationY = 1 << 4,
    FreezeRotationZ = 1 << 5,
    FreezePosition = 0x07,
    FreezeRotation = 0x38,
    FreezeAll = 0x3f,
};
constexpr Constraints operator|(Constraints a, Constraints b) {
    return static_cast<Constraints>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr Constraints operator&(Constraints a, Constraints b) {
    return static_cast<Constraints>(static_cast<uint8_t>(a) & static_cast<uint8_t>(b));
}
constexpr Constraints operator~(Constraints a) {
    return static_cast<Constraints>(~static_cast<uint8_t>(a) & 0x3f);
}
// True when every flag of `flags` is set in `set`.
constexpr bool HasAll(Constraints set, Constraints flags) { return (set & flags) == flags; }

class RigidBody : public Component {
public:
    LS_COMPONENT(RigidBody)
    RigidBody() : Component(PhysicsPart::Body) {}
    // Copies the settings only: the copy is a new body at rest.
    RigidBody(const RigidBody& other);
    ~RigidBody() override;

    // Mass in kilograms (at least 1e-7).
    float mass() const { return mass_; }
    void SetMass(float kilograms);
    // Linear drag per second: each step velocity ← velocity × max(0, 1 − drag × step seconds).
    float drag() const { return drag_; }
    void SetDrag(float perSecond) { drag_ = perSecond > 0 ? perSecond : 0; }
    // The same rule on the angular velocity.
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float perSecond) { angularDrag_ = perSecond > 0 ? perSecond : 0; }
    // Whether the world's gravity (metres per second²) pulls the body.
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool on) { useGravity_ = on; }
    // A kinematic body is moved only by position and rotation writes; forces and velocity do
    // nothing. Switching keeps its place; velocity-driven motion stops (velocity becomes 0).
    bool isKinematic() const { return kinematic_; }
    void SetKinematic(bool kinematic);
    // Frozen world axes of motion and rotation.
    Constraints constraints() const { return constraints_; }
    void SetConstraints(Constraints constraints);
    // Freezes (or frees) all three rotation axes, keeping the position flags.
    void SetFreezeRotation(bool frozen);

    // Centre of mass in the object's local space, metres. Until set it is the volume-weighted
    // centre of the body's solid colliders.
    Vec3 centerOfMass() const;
    void SetCenterOfMass(Vec3 local);
    // Back to the automatic centre of mass.
    void ResetCenterOfMass();
    // The centre of mass in world space, metres.
    Vec3 worldCenterOfMass() const;

    // Linear velocity, metres per second, world space (0 for a kinematic body).
    Vec3 velocity() const;
    void SetVelocity(Vec3 metresPerSecond);
    // Angular velocity, radians per second about world axes.
    Vec3 angularVelocity() const;
    void SetAngularVelocity(Vec3 radiansPerSecond);

    // World position of the object, metres. Writing it (or the transform) moves the body at
    // the next physics step or ray cast; velocity is kept.
    Vec3 position() const;
    void SetPosition(Vec3 world);
    // World rotation of the object; writing it turns the body likewise.
    Quat rotation() const;
    void SetRotation(Quat world);

    // Adds a force (see ForceMode) through the centre of mass for the next physics step.
    // Everything added before a step adds up; the step uses it up.
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    // The same, applied at a world point (metres), so that it also turns the body.
    void AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    // Adds a torque about world axes (newton metres for Force; radians per second² or per
    // second for Acceleration and VelocityChange) for the next physics step.
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

protected:
    void OnAttached() override;
    void OnActivation(bool activeInHierarchy) override;
    void OnRemoved() override;

private:
    friend class PhysicsWorld;

    // Added since the last step, by mode: force, acceleration, impulse, velocity change.
    struct Pending {
        Vec3 linear[4]{Vec3(0), Vec3(0), Vec3(0), Vec3(0)};
        Vec3 angular[4]{Vec3(0), Vec3(0), Vec3(0), Vec3(0)};
        bool any = false;
    };

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool kinematic_ = false;
    bool customCenterOfMass_ = false;
    Constraints constraints_ = Constraints::None;
    Vec3 centerOfMass_{0, 0, 0};

    // Runtime state, never copied.
    Pending pending_;
    Vec3 velocity_{0, 0, 0};         // while not in the world
    Vec3 angularVelocity_{0, 0, 0};  // while not in the world
    uint64_t serial_ = 0;            // creation order in the physics world
    physics::BodyRecord* record_ = nullptr;
};

}  // namespace ls
