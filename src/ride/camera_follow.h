#pragma once
// Keeps the camera a fixed distance behind the bike along the road (z only).
#include "core/behaviour.h"

namespace ls {

class SceneObject;

class CameraFollow : public Behaviour {
public:
    LS_COMPONENT(CameraFollow)

    Ref<SceneObject> target;  // the bike, found one frame after start
    float zOffset = -14.0f;
    bool started = false;
    float newPositionZ = 0;

    void VisitRefs(RefVisitor& v) override { v(target); }

    void Start() override;
    void Update() override;
    void OriginShifted(Vec3 offset) override { newPositionZ += offset.z; }

private:
    Routine FindTarget();
};

}  // namespace ls
