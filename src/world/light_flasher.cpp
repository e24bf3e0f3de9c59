/*
 * Lights two lamps in turn for as long as the routine runs: l1 for t2 seconds, then l2 for t1.
 */
#include "world/light_flasher.h"

#include "core/game.h"

namespace ls {

namespace {

void SetIntensity(const Ref<Light>& light, float intensity) {
    if (light) light->intensity = intensity;
}

}  // namespace

void LightFlasher::Start() {
    started_ = true;
    StartRoutine(Flash());
}

// A pooled car shown again flashes again.
void LightFlasher::OnEnable() {
    // Enabling before Start is ignored, or two routines would flash the same lights.
    if (started_) StartRoutine(Flash());
}

Routine LightFlasher::Flash() {
    if (game().activeSceneName().find("Garage") != std::string::npos) {
        game().Remove(&object());
        co_return;
    }
    for (;;) {
        co_await WaitSeconds{t1};
        SetIntensity(l1, 1);
        SetIntensity(l2, 0);
        co_await WaitSeconds{t2};
        SetIntensity(l1, 0);
        SetIntensity(l2, 1);
    }
}

}  // namespace ls
