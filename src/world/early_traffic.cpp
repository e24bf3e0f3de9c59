#include "world/early_traffic.h"

#include <algorithm>

#include "core/game.h"
#include "world/vehicle_spawner.h"

namespace ls {

void EarlyTraffic::Start() {
    if (!spawner) spawner = object().GetComponent<VehicleSpawner>();
    StartRoutine(Fill());
}

Routine EarlyTraffic::Fill() {
    // The bike is made on wake and the pool fills on start: both are there by the frame's end.
    co_await EndOfFrame{};
    SceneObject* bike = game().FindWithTag("Player");
    // A spawner that left (a ride without traffic) or that is switched off places nothing.
    if (!bike || !spawner || !spawner->isActive) co_return;
    const float bikeZ = bike->transform().position().z;
    for (float ahead = from; ahead < spawner->DistanceFromPlayer; ahead += std::max(1.0f, spawner->RandomizeTime() * closingSpeed))
        if (spawner->SpawnNext(bikeZ + ahead)) ++placed;
}

}  // namespace ls
