/*
 * Scales the spawner's wait range each frame from the bike's distance, in modes 1 and 3 only.
 * Start saves the scene's waits and Update multiplies those saved values, so shares never
 * compound.
 */
#include "world/traffic_density.h"

#include <algorithm>

#include "core/game.h"
#include "ride/bike_controller.h"
#include "world/vehicle_spawner.h"
#include "world/world_util.h"

namespace ls {

void TrafficDensity::Start() {
    spawner_ = object().GetComponent<VehicleSpawner>();
    const int mode = CurrentMode(store());
    endless_ = mode == 1 || mode == 3;
    if (spawner_) {
        baseMin_ = spawner_->minSpwanTime;
        baseMax_ = spawner_->maxSpawnTime;
    }
}

float TrafficDensity::ShareAt(double distance) const {
    if (halfAfter <= 0 || distance <= 0) return 1;
    // With halfAfter 1000, 1000 m gives 0.5 and 2000 m gives 0.333, unless floor is higher.
    return std::max(floor,
                    static_cast<float>(1.0 / (1.0 + distance / static_cast<double>(halfAfter))));
}

void TrafficDensity::Update() {
    const BikeController* bike = BikeController::instance;
    if (!endless_ || !spawner_ || !bike) return;
    share = ShareAt(bike->distanceTravelled);
    spawner_->minSpwanTime = baseMin_ * share;
    spawner_->maxSpawnTime = baseMax_ * share;
}

}  // namespace ls
