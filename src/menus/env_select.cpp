#include "menus/env_select.h"

#include "core/keys.h"
#include "world/loading_screen.h"
#include "world/world_util.h"

namespace ls {

void EnvSelect::Start() {
    Show(Loading, false);
    currentID = ClampToList(store().GetInt(keys::kCurrentLevel), locks.size());
    for (int i = 0; i < envCount(); ++i) {
        ShowEntry(locks, i, !keys::ReadFlag(store(), keys::LevelKey(i)));
        if (i < static_cast<int>(levelPriceTexts.size()) && levelPriceTexts[static_cast<size_t>(i)])
            levelPriceTexts[static_cast<size_t>(i)]->text =
                i < static_cast<int>(levelPrices.size()) ? std::to_string(levelPrices[static_cast<size_t>(i)]) : "";
    }
    UpdateSelection(currentID);
}

void EnvSelect::UpdateSelection(int id) { HighlightOnly(selectionIcons, id); }

void EnvSelect::SelectLevel(int id) {
    if (id < 0 || id >= envCount()) return;
    currentID = id;
    UpdateSelection(id);
    store().SetInt(keys::kCurrentLevel, id);
}

// The stored choice is what rides; one outside the list rides the nearest environment.
void EnvSelect::StartLevel() {
    Show(Loading, true);
    if (Loading)
        if (auto* loading = Loading->GetComponent<LoadingScreen>())
            loading->sceneNum = ClampToList(store().GetInt(keys::kCurrentLevel), locks.size()) + kFirstRideScene;
    keys::SetFlag(store(), keys::LevelKey(currentID));
    store().SetInt(keys::kCurrentLevel, currentID);
}

void EnvSelect::BackBTN() {
    if (store().GetInt(keys::kCurrentMode) == kCareerMode) Show(careerPNL, true);
    Show(PreviousPNL, true);
}

}  // namespace ls
