#pragma once
// Collision shapes. A collider on a rigid body's object or on one of its children moves with
// that body (all of them form one compound body); a collider with no body above it is static
// and follows its own transform when game code moves it. Triggers report overlaps instead of
// colliding.
#include <cmath>
#include <cstdint>

#include "core/component.h"
#include "core/math.h"
#include "core/render_components.h"

namespace ls {

class RigidBody;

namespace physics {
struct ColliderRecord;
}

class Collider : public Component {
public:
    // Copies the settings only.
    Collider(const Collider& other);
    ~Collider() override;

    // The body this collider moves with: the nearest on its object or an ancestor; none when
    // the collider is static.
    RigidBody* attachedRigidbody() const;
    // A trigger reports enter and leave events and is passed through; ray casts skip it.
    bool isTrigger() const { return trigger_; }
    void SetTrigger(bool trigger);
    // Offset of the shape in the object's local space, metres (scaled with the object).
    Vec3 center() const { return center_; }
    void SetCenter(Vec3 local);
    // World-space box around the shape, metres.
    virtual Bounds bounds() const = 0;

protected:
    enum class Shape : uint8_t { Box, Sphere, Wheel };
    explicit Collider(Shape shape) : Component(PhysicsPart::Collider), shape_(shape) {}
    // The shape's size changed: rebuild what the world holds.
    void ShapeChanged();
    // World position of the shape's centre, metres.
    Vec3 WorldCenter() const;

    void OnAttached() override;
    void OnActivation(bool activeInHierarchy) override;
    void OnRemoved() override;

private:
    friend class PhysicsWorld;
    Shape shape_;
    bool trigger_ = false;
    Vec3 center_{0, 0, 0};
    // Runtime state, never copied.
    uint64_t serial_ = 0;
    physics::ColliderRecord* record_ = nullptr;
};

// A box of `size` metres along the object's local axes (scaled with the object).
class BoxCollider final : public Collider {
public:
    LS_COMPONENT(BoxCollider)
    BoxCollider() : Collider(Shape::Box) {}
    // Full size in metres, local axes.
    Vec3 size() const { return size_; }
    void SetSize(Vec3 metres);
    Bounds bounds() const override;

private:
    Vec3 size_{1, 1, 1};
};

// A sphere of `radius` metres (scaled by the object's largest scale axis).
class SphereCollider final : public Collider {
public:
    LS_COMPONENT(SphereCollider)
    SphereCollider() : Collider(Shape::Sphere) {}
    // Radius in metres.
    float radius() const { return radius_; }
    void SetRadius(float metres);
    Bounds bounds() const override;

private:
    float radius_ = 0.5f;
};

// A drive wheel of a rigid body. Each physics step it casts a ray from its centre down its
// object's -y for suspensionDistance + radius metres (solid colliders only, its own body
// skipped). When that ray hits, the wheel is grounded and pushes its body with a force of
// motorTorque / radius newtons through the centre of mass, along its object's forward turned
// by steerAngle about its up. It does not carry the body: the body's own colliders do. It is
// never a trigger and ray casts do not see it.
class WheelCollider final : public Collider {
public:
    LS_COMPONENT(WheelCollider)
    WheelCollider() : Collider(Shape::Wheel) {}
    // Copies the settings only.
    WheelCollider(const WheelCollider& other);
    // Wheel radius in metres.
    float radius() const { return radius_; }
    void SetRadius(float metres) { radius_ = metres > 1e-4f ? metres : 1e-4f; }
    // Free travel below the wheel's centre, metres.
    float suspensionDistance() const { return suspensionDistance_; }
    void SetSuspensionDistance(float metres) { suspensionDistance_ = metres > 0 ? metres : 0; }
    // Steering angle in degrees about the object's up (positive turns toward +x).
    float steerAngle() const { return steerAngle_; }
    void SetSteerAngle(float degrees) { steerAngle_ = std::isfinite(degrees) ? degrees : 0; }
    // Drive torque in newton metres (negative drives backwards).
    float motorTorque() const { return motorTorque_; }
    void SetMotorTorque(float newtonMetres) {
        motorTorque_ = std::isfinite(newtonMetres) ? newtonMetres : 0;
    }
    // Whether the ray touched ground at the last physics step.
    bool isGrounded() const { return grounded_; }
    // World forward of the wheel after steering (unit).
    Vec3 SteeredForward() const;
    Bounds bounds() const override;

private:
    friend class PhysicsWorld;
    float radius_ = 0.5f;
    float suspensionDistance_ = 0.3f;
    float steerAngle_ = 0;
    float motorTorque_ = 0;
    bool grounded_ = false;
};

}  // namespace ls
