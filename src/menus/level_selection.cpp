#include "menus/level_selection.h"

#include <algorithm>

#include "core/keys.h"
#include "world/world_util.h"

namespace ls {

// "UnlockedStage" reaches the stage count once the last stage is done: the list then
// highlights its last stage and shows every stage open.
void levelSelection::Start() {
    const int unlocked = store().GetInt(keys::kUnlockedStage);
    UpdateSelection(ClampToList(unlocked, Levels.size()));
    for (int i = 1; i < stageCount(); ++i) ShowEntry(locks, i, true);
    for (int i = 1; i <= std::min(unlocked, stageCount() - 1); ++i) ShowEntry(locks, i, false);
}

void levelSelection::UpdateSelection(int id) { HighlightOnly(selectionIcons, id); }

void levelSelection::SelectedLevel(int id) {
    if (id < 0 || id >= stageCount()) return;
    store().SetInt(keys::kSelectedStage, id);
    UpdateSelection(id);
    if (Next) Next->interactable = store().GetInt(keys::kUnlockedStage) >= id;
}

void levelSelection::NextBTN() {
    Show(nextMenu, true);
    object().SetActive(false);
}

}  // namespace ls
