#pragma once
// Coins a ride pays on top of its passes (riding the oncoming lane, a wheelie): to the race
// manager's score and the saved balance at once, without a pass's sound and buzz.
#include <string>

namespace ls {

class Store;

void PayRideBonus(Store& store, int coins);

// Seconds of a bonus that pays for whole seconds: adds `dt` to `seconds` and returns how many
// whole seconds that completed.
int WholeSecondsAdded(double& seconds, double dt);

}  // namespace ls
