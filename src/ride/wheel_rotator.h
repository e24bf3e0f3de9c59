#pragma once
// Spins wheel models at a fixed turn per reference frame (1/60 s), whatever the frame rate.
#include <vector>

#include "core/behaviour.h"
#include "core/math.h"

namespace ls {

class SceneObject;

class WheelRotator : public Behaviour {
public:
    LS_COMPONENT(WheelRotator)

    std::vector<Ref<SceneObject>> wheels;
    float speed = 0;            // degrees per reference frame along `direction`
    Vec3 direction{1, 0, 0};

    void VisitRefs(RefVisitor& v) override { v(wheels); }

    void Update() override;
};

}  // namespace ls
