#pragma once
// Keeps a score popup where the rider can read it: it travels along the road with the bike, so
// it stays at the distance from the camera it was made at (neither swelling as the camera comes
// up to it nor falling behind), and sits inside the lanes, so it is never cut off at a screen edge.
// It also flashes as it appears: white and larger, settling to its colour and size in a moment,
// so the pass reads at once beside the bike.
#include "core/behaviour.h"

namespace ls {

class SceneObject;

class PopupFollow : public Behaviour {
public:
    LS_COMPONENT(PopupFollow)

    float minX = -1e9f, maxX = 1e9f;  // world x the popup is kept within, metres
    Ref<SceneObject> bike;            // found by its tag on start
    float flashSeconds = 0;           // game time of the flash; 0: none
    float flashSwell = 1.6f;          // text size at the start, times `size`
    float size = 0.7f;                // the text's settled character size, metres
    Color settled{1, 0.84f, 0.2f, 1};  // the text's settled colour

    void VisitRefs(RefVisitor& v) override { v(bike); }

    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    void Flash();
    float ahead_ = 0;  // metres ahead of the bike along z
    float age_ = 0;    // seconds since shown
};

}  // namespace ls
