#pragma once
// The wheelie switch that the wheelie button flips (only on bikes that can wheelie).
#include "core/behaviour.h"

namespace ls {

class BikeController;
class SceneObject;

class Wheelie : public Behaviour {
public:
    LS_COMPONENT(Wheelie)

    Ref<BikeController> controller;
    Ref<SceneObject> carBody;
    float leanValue = 0.3f;
    float targetSpeed = 43.0f;
    bool state = false;  // wheelie on
    float steerInput = 0;
    float accelInput = 0;
    bool isAccel = false;
    bool canWheelie = false;

    void VisitRefs(RefVisitor& v) override { v(controller, carBody); }

    void WheelieInput();
    void Start() override;
};

}  // namespace ls
