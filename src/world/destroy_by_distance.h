#pragma once
// Hides its object once it is far enough from the bike (a pooled car goes back to the pool).
#include "core/behaviour.h"

namespace ls {

class SceneObject;

class DestroyByDistance : public Behaviour {
public:
    LS_COMPONENT(DestroyByDistance)

    float updateInterval = 1;       // seconds between measurements
    float distanceToDestroy = 300;  // metres
    float distance = 0;             // last measured
    Ref<SceneObject> target;        // the bike

    void VisitRefs(RefVisitor& v) override { v(target); }

    void Start() override;
    void OnEnable() override;

private:
    Routine Measure();
    bool started_ = false;
};

}  // namespace ls
