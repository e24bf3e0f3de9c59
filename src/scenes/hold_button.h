#pragma once
// Turns an on-screen button that a thumb holds into press, every-frame hold and release
// calls (steering, throttle and brake): a plain button only reports taps.
#include <functional>

#include "core/behaviour.h"
#include "core/ui.h"

namespace ls::scenes {

class HoldButton : public Behaviour {
public:
    LS_COMPONENT(HoldButton)

    Ref<Button> button;
    std::function<void()> onPress, onHold, onRelease;

    void VisitRefs(RefVisitor& v) override { v(button); }

    void Update() override;
    // A held button that disappears (the controls hide when the ride ends) is let go.
    void OnDisable() override;

private:
    bool held_ = false;
};

}  // namespace ls::scenes
