#pragma once
// A showroom turntable: a row of bike models, the current one turning, a rig easing in front
// of it and a label with its name.
#include <vector>

#include "core/behaviour.h"
#include "core/ui.h"

namespace ls {

class SceneObject;

class BikeRotate : public Behaviour {
public:
    LS_COMPONENT(BikeRotate)

    float rotateSpeed = 10;  // degrees per second
    Ref<Label> BikeNameUI;
    Ref<SceneObject> root;  // moved in front of the current model
    std::vector<Ref<SceneObject>> bikes;
    int currentBike = 0;
    Vec3 position{0, 0, 0};  // the rig's position at start

    void VisitRefs(RefVisitor& v) override {
        v(BikeNameUI, root, bikes);
    }

    void Left();
    void Right();
    void ActiveCurrentBike();

    void Start() override;
    void Update() override;
};

}  // namespace ls
