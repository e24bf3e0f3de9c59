#include "menus/env_select.h"

#include "core/game.h"
#include "core/keys.h"
#include "menus/coin_purchase.h"
#include "menus/main_menu.h"
#include "world/loading_screen.h"
#include "world/stored_choices.h"
#include "world/world_util.h"

namespace ls {

bool EnvSelect::Owned(int id) const { return keys::ReadFlag(store(), keys::LevelKey(id)); }

// A road the designer gave no price costs nothing.
int EnvSelect::Price(int id) const {
    return id >= 0 && id < static_cast<int>(levelPrices.size()) ? levelPrices[static_cast<size_t>(id)] : 0;
}

void EnvSelect::Start() {
    Show(Loading, false);
    mainMenu = game().FindObjectOfType<MainMenu>();
    currentID = ClampToList(store().GetInt(keys::kCurrentLevel), locks.size());
    for (int i = 0; i < envCount(); ++i) {
        ShowOwnership(i);
        if (i < static_cast<int>(levelPriceTexts.size()) && levelPriceTexts[static_cast<size_t>(i)])
            levelPriceTexts[static_cast<size_t>(i)]->text =
                i < static_cast<int>(levelPrices.size()) ? std::to_string(levelPrices[static_cast<size_t>(i)]) : "";
    }
    UpdateSelection(currentID);
    RefreshStart();
}

void EnvSelect::ShowOwnership(int id) {
    const bool locked = !Owned(id);
    ShowEntry(locks, id, locked);
    ShowEntry(buyButtons, id, locked);
}

void EnvSelect::RefreshStart() {
    if (startButton) startButton->interactable = Owned(currentID);
}

void EnvSelect::UpdateSelection(int id) { HighlightOnly(selectionIcons, id); }

void EnvSelect::SelectLevel(int id) {
    if (id < 0 || id >= envCount()) return;
    currentID = id;
    UpdateSelection(id);
    store().SetInt(keys::kCurrentLevel, id);
    RefreshStart();
}

void EnvSelect::BuyLevel(int id) {
    if (id < 0 || id >= envCount() || Owned(id)) return;
    // The road, its payment and its choice reach the save together or not at all.
    StoreStep step(store());
    if (!BuyWithCoins(store(), keys::LevelKey(id), Price(id), mainMenu.get())) return;
    ShowOwnership(id);
    SelectLevel(id);
}

// The stored choice is what rides; one outside the list rides the nearest environment. Only
// an owned road starts: a locked one is bought first.
void EnvSelect::StartLevel() {
    const int ridden = ClampToList(store().GetInt(keys::kCurrentLevel), locks.size());
    if (!Owned(ridden)) return;
    Show(Loading, true);
    if (Loading)
        if (auto* loading = Loading->GetComponent<LoadingScreen>()) loading->sceneNum = ridden + kFirstRideScene;
    store().SetInt(keys::kCurrentLevel, currentID);
}

void EnvSelect::BackBTN() {
    if (CurrentMode(store()) == kCareerMode) Show(careerPNL, true);
    Show(PreviousPNL, true);
}

}  // namespace ls
