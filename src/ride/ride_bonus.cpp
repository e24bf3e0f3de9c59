/*
 * Pays bonus coins, keeps the bonus box current and counts the whole seconds a bonus has run.
 */
#include "ride/ride_bonus.h"

#include <cmath>
#include <cstdio>

#include "core/keys.h"
#include "core/saturating.h"
#include "core/store.h"
#include "core/ui.h"
#include "ride/game_manager.h"
#include "world/world_util.h"

namespace ls {

void PayRideBonus(Store& store, int coins) {
    GameManager* manager = GameManager::instance;
    // Without a manager nothing is paid or saved.
    if (!manager || coins <= 0) return;
    manager->totalScore = SaturatingAdd(manager->totalScore, coins);
    // Saves the manager's total, not the old balance plus `coins`, so `totalScore` must already
    // hold the full balance.
    store.SetInt(keys::kCoins, manager->totalScore);
    if (manager->totalScoreText) manager->totalScoreText->text = std::to_string(manager->totalScore);
}

void ShowBonusStreak(const Ref<SceneObject>& display, const Ref<Label>& amount, int streakCoins, int& shownCoins,
                     bool earning) {
    if (display && display->activeSelf() != earning) Show(display, earning);
    // Once earning stops, the last text and `shownCoins` stay as they were.
    if (!earning || !amount || streakCoins == shownCoins) return;
    shownCoins = streakCoins;
    char text[32];
    std::snprintf(text, sizeof text, "+%d", streakCoins);
    amount->text.assign(text);
}

int WholeSecondsAdded(double& seconds, double dt) {
    const double before = seconds;
    seconds += dt;
    // The fraction carries over in `seconds`: 1.8 plus 0.4 gives 2.2 and returns 1.
    return static_cast<int>(std::floor(seconds) - std::floor(before));
}

}  // namespace ls
