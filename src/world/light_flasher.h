#pragma once
// Flashes two lights in turn (a police car's lights); removed in the garage scene.
#include "core/behaviour.h"
#include "core/render_components.h"

namespace ls {

class LightFlasher : public Behaviour {
public:
    LS_COMPONENT(LightFlasher)

    float t1 = 0, t2 = 0;  // seconds before each light takes its turn
    Ref<Light> l1, l2;

    void VisitRefs(RefVisitor& v) override { v(l1, l2); }

    void Start() override;
    void OnEnable() override;

private:
    Routine Flash();
    bool started_ = false;
};

}  // namespace ls
