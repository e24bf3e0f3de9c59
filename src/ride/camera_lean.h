#pragma once
// Rolls a target (the camera) a little toward the steering side and lets it settle back
// toward its parent's rotation. Sits on the bike or one of its children.
#include "core/behaviour.h"

namespace ls {

class BikeController;
class SceneObject;

class CameraLean : public Behaviour {
public:
    LS_COMPONENT(CameraLean)

    float leanValue = 0.3f;  // largest roll step, degrees per reference frame (1/60 s)
    float leanSpeed = 3.0f;
    float currentSpeed = 0;
    Ref<SceneObject> target;
    float steerInput = 0;
    Ref<BikeController> racer;
    float accelInput = 0;

    void VisitRefs(RefVisitor& v) override { v(target, racer); }

    void Start() override;
    void Update() override;
};

}  // namespace ls
