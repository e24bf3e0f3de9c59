#include "world/vehicle_spawner.h"

#include <algorithm>

#include "core/game.h"
#include "core/keys.h"
#include "ride/bike_controller.h"
#include "world/oncoming_car.h"
#include "world/vehicle_object_pooler.h"

namespace ls {

namespace {

constexpr double kFirstSpawnDelay = 5;  // seconds after start
// A wait drawn at zero or below still waits for game time to pass, so a paused ride
// spawns nothing however fast the bike was going.
constexpr double kShortestWait = 1e-4;

bool NoTraffic(int driveType) { return driveType == 2 || driveType == 3; }

}  // namespace

void VehicleSpawner::Start() {
    if (NoTraffic(store().GetInt(keys::kSelectedDriveType))) {
        game().Remove(&object());
        return;
    }
    player = game().FindWithTag("Player");
    bikeController = player ? player->GetComponent<BikeController>() : nullptr;
    objectPooler = object().GetComponent<VehicleObjectPooler>();
    StartRoutine(SpawnTraffic());
}

void VehicleSpawner::Update() {
    if (!player) return;
    const Vec3 at = transform().position();
    transform().SetPosition({at.x, at.y, player->transform().position().z + DistanceFromPlayer});
}

float VehicleSpawner::RandomizeTime() {
    const float speed = bikeController ? bikeController->currentSpeed : 0.0f;
    return game().random().Range(minSpwanTime, maxSpawnTime - speed / 100);
}

Routine VehicleSpawner::SpawnTraffic() {
    co_await WaitSeconds{kFirstSpawnDelay};
    for (;;) {
        co_await WaitSeconds{std::max<double>(RandomizeTime(), kShortestWait)};
        if (isActive) SpawnOne();
    }
}

void VehicleSpawner::SpawnOne() { SpawnNext(std::nullopt); }

SceneObject* VehicleSpawner::SpawnNext(std::optional<float> z) {
    // The last marker is never used: lanes run 1, 2, ..., count - 2, 0, 1, ...
    const int lanes = static_cast<int>(Lines.size());
    if (++lineNumber >= lanes - 1) lineNumber = 0;
    if (!objectPooler) return nullptr;
    SceneObject* placed = nullptr;
    const SceneObject* lane = lineNumber < lanes ? Lines[static_cast<size_t>(lineNumber)].get() : nullptr;
    if (lane)
        if (SceneObject* car = objectPooler->GetPooledObject(vehicleNum)) {
            Vec3 at = lane->transform().position();
            if (z) at.z = *z;
            car->transform().SetPosition(at);
            car->SetActive(true);
            if (auto* oncoming = car->GetComponent<OncomingCar>()) oncoming->Placed();
            placed = car;
        }
    // Also when the pool had no free copy: that car type sits this turn out.
    const int types = static_cast<int>(objectPooler->templates.size());
    if (types > 0) vehicleNum = (vehicleNum + 1) % types;
    return placed;
}

}  // namespace ls
