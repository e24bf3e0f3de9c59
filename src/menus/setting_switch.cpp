#include "menus/setting_switch.h"

#include "core/keys.h"
#include "core/render_components.h"
#include "core/store.h"

namespace ls {

bool SettingSwitch::isOn() const { return keys::IsFlagSet(key, store().GetInt(key, unsetValue)); }

void SettingSwitch::Toggle() {
    store().SetInt(key, isOn() ? 0 : keys::kFlagOn);
    Refresh();
}

void SettingSwitch::Refresh() {
    const bool on = isOn();
    if (state) state->text = on ? "ON" : "OFF";
    if (effect) effect->enabled = on;
}

}  // namespace ls
