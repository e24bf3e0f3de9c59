#pragma once
// An orbit camera driven by the pointer axes, with pitch limits and an automatic turn.
#include "core/behaviour.h"

namespace ls {

class SceneObject;

class MouseOrbit : public Behaviour {
public:
    LS_COMPONENT(MouseOrbit)

    Ref<SceneObject> target;
    float distance = 10;
    float xSpeed = 250, ySpeed = 120;
    float yMinLimit = -20, yMaxLimit = 80;  // degrees
    float rotatespeed = 5;                  // degrees per frame
    float x = 0, y = 0;                     // yaw and pitch, degrees
    bool AutoRotate = true;

    void VisitRefs(RefVisitor& v) override { v(target); }

    void SetCanDrag(bool value) { canDrag_ = value; }
    bool canDrag() const { return canDrag_; }
    // Wraps an angle once into -360..360, then clamps it to min..max.
    static float ClampAngle(float angle, float min, float max);

    void Start() override;
    void AfterUpdate() override;

private:
    bool canDrag_ = false;
};

}  // namespace ls
