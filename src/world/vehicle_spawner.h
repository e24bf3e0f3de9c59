#pragma once
// Travels far ahead of the bike and brings traffic cars into play one at a time, on its
// lane markers in turn, at random intervals that shorten as the bike goes faster.
#include <optional>
#include <vector>

#include "core/behaviour.h"

namespace ls {

class BikeController;
class SceneObject;
class VehicleObjectPooler;

class VehicleSpawner : public Behaviour {
public:
    LS_COMPONENT(VehicleSpawner)

    Ref<VehicleObjectPooler> objectPooler;  // on the spawner's own object
    std::vector<Ref<SceneObject>> Lines;    // lane markers, descendants of the spawner
    float minSpwanTime = 1;                 // seconds
    float maxSpawnTime = 3;                 // seconds, at standstill
    int lineNumber = 0;                     // lane of the last spawn
    Ref<SceneObject> player;
    float DistanceFromPlayer = 1000;  // metres ahead of the bike along z
    bool isActive = false;            // spawns only while set; a crash clears it
    Ref<BikeController> bikeController;
    int vehicleNum = 0;  // template of the next spawn

    void VisitRefs(RefVisitor& v) override { v(objectPooler, Lines, player, bikeController); }

    // The next wait between spawns, in seconds.
    float RandomizeTime();
    // One spawn as the routine makes it (next lane, next car type), at world z when given
    // instead of the lane marker's; the car placed, or none when the pool had no free copy.
    SceneObject* SpawnNext(std::optional<float> z);

    void Start() override;
    void Update() override;

private:
    Routine SpawnTraffic();
    void SpawnOne();
};

}  // namespace ls
