/*
 * Reads the state from the store each time, so after Toggle writes, Refresh shows what was stored.
 */
#include "menus/setting_switch.h"

#include "core/keys.h"
#include "core/render_components.h"
#include "core/store.h"

namespace ls {

bool SettingSwitch::isOn() const {
    const int stored = store().GetInt(key, unsetValue);
    // A non-zero onValue must match exactly; other stored numbers read as off.
    return onValue != 0 ? stored == onValue : keys::IsFlagSet(key, stored);
}

void SettingSwitch::Toggle() {
    store().SetInt(key, isOn() ? 0 : onValue != 0 ? onValue : keys::FlagOnValue(key));
    Refresh();
}

void SettingSwitch::Refresh() {
    const bool on = isOn();
    if (state) state->text = on ? onText : offText;
    if (effect) effect->enabled = on;
}

}  // namespace ls
