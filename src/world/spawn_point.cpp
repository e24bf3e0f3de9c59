#include "world/spawn_point.h"

#include <string>

#include "core/game.h"
#include "core/keys.h"

namespace ls {

void SpawnPoint::Wake() {
    const int chosen = store().GetInt(keys::kCurrentBike);
    const bool known = chosen >= 0 && static_cast<size_t>(chosen) < cars.size() && cars[static_cast<size_t>(chosen)];
    // A stored bike this scene has no template for rides bike 0 rather than none.
    const SceneObject* bike = known ? cars[static_cast<size_t>(chosen)].get() : (cars.empty() ? nullptr : cars[0].get());
    if (!bike) {
        log().Error("SpawnPoint: no bike template for bike " + std::to_string(chosen));
        return;
    }
    game().Instantiate(*bike, transform().position(), transform().rotation());
}

}  // namespace ls
