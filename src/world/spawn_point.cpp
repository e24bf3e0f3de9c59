#include "world/spawn_point.h"

#include <string>

#include "core/game.h"
#include "core/keys.h"
#include "world/stored_choices.h"

namespace ls {

void SpawnPoint::Wake() {
    // The garage's rule: the bike it shows is the bike that rides.
    const int chosen = StoredBike(store(), static_cast<int>(cars.size()));
    const SceneObject* bike = cars.empty() ? nullptr : cars[static_cast<size_t>(chosen)].get();
    if (!bike) {
        log().Error("SpawnPoint: no bike template for bike " + std::to_string(chosen));
        return;
    }
    SceneObject* copy = game().Instantiate(*bike, transform().position(), transform().rotation());
    ApplyTuning(*copy, upgrades.TuningAt(StoredUpgrades(store(), chosen)));
}

}  // namespace ls
