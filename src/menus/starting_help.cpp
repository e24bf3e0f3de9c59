/*
 * Skips the overlay if the flag is stored; otherwise the flag is set only after the coroutine's
 * wait has run out.
 */
#include "menus/starting_help.h"

#include "core/keys.h"
#include "core/scene_object.h"

namespace ls {

void StartingHelp::Start() {
    if (keys::ReadFlag(store(), keys::kFirstHelp)) {
        object().SetActive(false);
        return;
    }
    StartRoutine(HideLater());
}

Routine StartingHelp::HideLater() {
    co_await WaitSeconds{kShowSeconds};
    keys::SetFlag(store(), keys::kFirstHelp);
    object().SetActive(false);
}

}  // namespace ls
