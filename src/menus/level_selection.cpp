#include "menus/level_selection.h"

#include <algorithm>

#include "core/keys.h"
#include "world/stored_choices.h"
#include "world/world_util.h"

namespace ls {

// The highlight is on the stage START rides: the stored choice, read as no higher than
// "UnlockedStage". "UnlockedStage" reaches the stage count once the last stage is done: every
// stage then shows open.
void levelSelection::Start() {
    const int unlocked = StoredUnlockedStage(store());
    const int selected = std::min(StoredSelectedStage(store()), stageCount() - 1);
    UpdateSelection(selected);
    for (int i = 1; i < stageCount(); ++i) ShowEntry(locks, i, true);
    for (int i = 1; i <= std::min(unlocked, stageCount() - 1); ++i) ShowEntry(locks, i, false);
    SetNext(selected);
}

std::string levelSelection::WhyNextIsOff(int stage, int unlocked) {
    if (stage <= unlocked) return "";
    // Stages open one by one: each from the highest open one up to the one below this.
    const std::string first = std::to_string(unlocked + 1), last = std::to_string(stage);
    return "Stage " + std::to_string(stage + 1) + " is locked: complete " +
           (first == last ? "stage " + last : "stages " + first + " to " + last) + " first";
}

void levelSelection::SetNext(int stage) {
    const bool open = StageOpen(store(), stage);
    if (Next) Next->interactable = open;
    if (nextHint) nextHint->text = WhyNextIsOff(stage, StoredUnlockedStage(store()));
}

void levelSelection::UpdateSelection(int id) { HighlightOnly(selectionIcons, id); }

// A locked stage shows as tapped, with Next off, but is never stored: what is stored is always
// a stage that may be ridden.
void levelSelection::SelectedLevel(int id) {
    if (id < 0 || id >= stageCount()) return;
    const bool open = StageOpen(store(), id);
    if (open) store().SetInt(keys::kSelectedStage, id);
    UpdateSelection(id);
    SetNext(id);
}

// Goes on only from an open stage, whoever presses Next.
void levelSelection::NextBTN() {
    if (Next && !Next->interactable) return;
    Show(nextMenu, true);
    object().SetActive(false);
}

}  // namespace ls
