#pragma once
// Coins a ride pays on top of its passes (riding the oncoming lane, a wheelie): to the race
// manager's score and the saved balance at once, without a pass's sound and buzz.
#include <string>

#include "core/ref.h"

namespace ls {

class Label;
class SceneObject;
class Store;

void PayRideBonus(Store& store, int coins);

// A running bonus's HUD box: shown while it pays, its "+N" written only when the sum changed
// (`shownCoins` keeps the sum last written).
void ShowBonusStreak(const Ref<SceneObject>& display, const Ref<Label>& amount, int streakCoins, int& shownCoins,
                     bool earning);

// Seconds of a bonus that pays for whole seconds: adds `dt` to `seconds` and returns how many
// whole seconds that completed.
int WholeSecondsAdded(double& seconds, double dt);

}  // namespace ls
