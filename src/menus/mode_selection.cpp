/*
 * Each valid tap updates currentID, the highlight and the stored mode together, and NextBTN
 * chooses the panel from the stored mode.
 */
#include "menus/mode_selection.h"

#include "core/keys.h"
#include "world/world_util.h"

namespace ls {

void ModeSelection::Start() {
    // Clamped so that some icon lights up: with four icons, a mode of 6 highlights 3.
    currentID = ClampToList(CurrentMode(store()), selectionIcons.size());
    UpdateSelection(currentID);
}

void ModeSelection::UpdateSelection(int id) { HighlightOnly(selectionIcons, id); }

void ModeSelection::SelectItem(int id) {
    if (id < 0 || id >= static_cast<int>(selectionIcons.size())) return;
    currentID = id;
    UpdateSelection(id);
    store().SetInt(keys::kCurrentMode, id);
}

void ModeSelection::NextBTN() {
    Show(CurrentMode(store()) == kCareerMode ? careerPNL : nextMenu, true);
    object().SetActive(false);
}

}  // namespace ls
