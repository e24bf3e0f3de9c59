#pragma once
// An on/off switch of the settings panel over a stored flag (3 on, 0 off); its caption shows
// the state. The colour-grading switch also turns the scene's screen effect.
#include <string>

#include "core/behaviour.h"
#include "core/ui.h"

namespace ls {

class ScreenEffect;

class SettingSwitch : public Behaviour {
public:
    LS_COMPONENT(SettingSwitch)

    std::string key;  // "Vibrate", "Effect", "Ghosts", "TrafficMode", "CameraMode"
    int unsetValue = 0;  // what a key never written reads as: "Ghosts" is on until switched off
    int onValue = 0;     // the stored int that means on; 0: the key's flag value
    std::string onText = "ON", offText = "OFF";
    Ref<Label> state;
    Ref<ScreenEffect> effect;  // switched along, if set

    void VisitRefs(RefVisitor& v) override { v(state, effect); }

    void Toggle();
    bool isOn() const;

    void Start() override { Refresh(); }

private:
    void Refresh();
};

}  // namespace ls
