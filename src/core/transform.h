#pragma once
// Position, rotation and scale of a scene object, local to its parent.
#include <cstdint>

#include "core/math.h"

namespace ls {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}

    SceneObject& object() const { return *owner_; }
    Transform* parent() const;

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    // Local Euler angles in degrees (z, then x, then y).
    Vec3 localEulerAngles() const { return EulerAngles(localRotation_); }
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(Quat q);
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Euler(degrees)); }
    void SetLocalScale(Vec3 s);

    // World position in metres.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return EulerAngles(rotation()); }
    // Product of the scales up the hierarchy (ignores skew from rotated parents).
    Vec3 lossyScale() const;
    void SetPosition(Vec3 world);
    void SetRotation(Quat world);
    void SetPositionAndRotation(Vec3 world, Quat rot);

    // Unit directions of the world rotation: +z, +x, +y.
    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }

    // Turns by Euler angles in degrees, about the object's own axes (or the world's).
    void Rotate(Vec3 degrees, bool worldSpace = false);
    // Turns by `degrees` about an axis given in the object's own frame.
    void RotateAroundLocalAxis(Vec3 axis, float degrees);
    void Translate(Vec3 delta, bool worldSpace = false);

    Mat4 localToWorld() const;
    Mat4 worldToLocal() const;
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }

    // Changes whenever this transform or any ancestor changes (for caches such as physics):
    // the newest write stamp up the chain.
    uint64_t hierarchyVersion() const;
    uint64_t version() const { return version_; }
    // The newest write stamp of any transform: unchanged means nothing moved.
    static uint64_t latestStamp() { return stamp_; }
    // This transform carries a collider or body from now on: its writes, and those of its
    // ancestors, are told to the physics world (never cleared, so a hidden or removed one only
    // costs a needless look).
    void MarkCarriesPhysics();
    // For the physics world: this transform's own object carries physics; it or a descendant
    // does; it is on the world's list of moved transforms (cleared by the world).
    bool carriesPhysics() const { return physicsHere_; }
    bool physicsBelow() const { return physicsBelow_; }
    bool listedMoved() const { return listedMoved_; }
    void SetListedMoved(bool listed) { listedMoved_ = listed; }
    // Changes whenever physics is marked on a transform or a transform carrying physics below
    // it changes parent: what the physics world lists below a transform may have changed.
    static uint64_t physicsTreeStamp() { return physicsTreeStamp_; }
    // The physics world's slot for what it lists below this transform (0: none yet).
    uint32_t physicsListing() const { return physicsListing_; }
    void SetPhysicsListing(uint32_t slot) { physicsListing_ = slot; }

  private:
    friend class SceneObject;
    friend class Game;
    Mat4 LocalMatrix() const;
    void Touch() {
        version_ = ++stamp_;
        if (physicsBelow_ && !listedMoved_) TellPhysicsMoved();
    }
    void TellPhysicsMoved();
    void MarkPhysicsBelow();
    struct Placement {
        Vec3 position;
        Quat rotation;
        Vec3 scale;
        Vec3 Apply(Vec3 local) const { return position + rotation * (scale * local); }
    };
    Placement World() const;
    static inline uint64_t stamp_ = 1;  // write stamps, increasing across all transforms
    static inline uint64_t physicsTreeStamp_ = 1;

    SceneObject* owner_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    uint64_t version_ = ++stamp_;
    mutable Mat4 worldMatrix_{1.0f};  // localToWorld as of worldVersion_
    mutable uint64_t worldVersion_ = 0;
    bool physicsBelow_ = false;  // this or a descendant carries physics; then so do all ancestors
    bool physicsHere_ = false;   // this transform's own object carries physics
    bool listedMoved_ = false;   // on the physics world's list of moved transforms
    uint32_t physicsListing_ = 0;
};

}  // namespace ls
