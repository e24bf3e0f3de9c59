#pragma once
// Orbits its object (the menu camera) around the bike stand: slowly by itself, and at the
// speed and in the direction of a one-finger drag.
#include "core/behaviour.h"
#include "core/math.h"

namespace ls {

class SceneObject;

class RotationScript : public Behaviour {
public:
    LS_COMPONENT(RotationScript)

    float cameraRotateSpeed = 5;  // orbit degrees per frame for a pixel of drag
    float x = 0;                  // current orbit step, degrees per frame
    Ref<SceneObject> vehicleRoot;  // the point orbited
    float FieldOfView = 35;        // degrees, held on the main camera

    void VisitRefs(RefVisitor& v) override { v(vehicleRoot); }

    void Update() override;
};

// Turns `object` about the world's vertical axis through `pivot` by `degrees`.
void OrbitAboutVertical(SceneObject& object, Vec3 pivot, float degrees);

}  // namespace ls
