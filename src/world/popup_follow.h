#pragma once
// Keeps a score popup where the rider can read it: it travels along the road with the bike, so
// it stays at the distance from the camera it was made at (neither swelling as the camera comes
// up to it nor falling behind), and sits inside the lanes, so it is never cut off at a screen edge.
#include "core/behaviour.h"

namespace ls {

class SceneObject;

class PopupFollow : public Behaviour {
public:
    LS_COMPONENT(PopupFollow)

    float minX = -1e9f, maxX = 1e9f;  // world x the popup is kept within, metres
    Ref<SceneObject> bike;            // found by its tag on start

    void VisitRefs(RefVisitor& v) override { v(bike); }

    void Start() override;
    void Update() override;

private:
    float ahead_ = 0;  // metres ahead of the bike along z
};

}  // namespace ls
