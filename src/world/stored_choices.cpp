/*
 * Reads saved ints and forces them into range on every read, leaving the store untouched. The
 * stage readers share StoredUnlockedStage as their upper bound.
 */
#include "world/stored_choices.h"

#include <algorithm>

#include "core/keys.h"

namespace ls {

int StoredMode(const Store& store) {
    return std::clamp(store.GetInt(keys::kCurrentMode), 0, kModeCount - 1);
}

int StoredCoins(const Store& store) { return std::max(store.GetInt(keys::kCoins), 0); }

int StoredUnlockedStage(const Store& store) {
    return std::clamp(store.GetInt(keys::kUnlockedStage), 0, kCareerStages);
}

bool StageOpen(const Store& store, int stage) {
    return stage >= 0 && stage < kCareerStages && stage <= StoredUnlockedStage(store);
}

int StoredSelectedStage(const Store& store) {
    // The unlocked value can be 10 while the last stage is 9; with 10 unlocked, a stored 12 reads
    // as 9.
    const int highest = std::min(StoredUnlockedStage(store), kCareerStages - 1);
    return std::clamp(store.GetInt(keys::kSelectedStage), 0, highest);
}

int StoredBike(const Store& store, int bikeCount) {
    const int stored = store.GetInt(keys::kCurrentBike);
    // An empty list also gives 0, so callers must check for that before indexing.
    return stored >= 0 && stored < std::min(bikeCount, kBikeCount) ? stored : 0;
}

bool StoredTwoWay(const Store& store) { return store.GetInt(keys::kTrafficMode) == 1; }

bool StoredFirstPerson(const Store& store) { return store.GetInt(keys::kCameraMode) == 1; }

}  // namespace ls
