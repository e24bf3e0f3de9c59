#pragma once
// Endless rides grow busier the further the bike goes: the spawner's waits shrink with the
// distance ridden, to half over `halfAfter` metres, a third over twice that, and so on, down
// to `floor` of the waits the scene gave it. Missions and the time trial keep their traffic.
#include "core/behaviour.h"

namespace ls {

class BikeController;
class VehicleSpawner;

class TrafficDensity : public Behaviour {
  public:
    LS_COMPONENT(TrafficDensity)

    float halfAfter = 0;  // metres; 0: the waits never shrink
    float floor = 1;      // the least share of the scene's waits
    float share = 1;      // of the scene's waits, now

    void Start() override;
    void Update() override;

    // The share of the waits after `distance` metres.
    float ShareAt(double distance) const;

  private:
    Ref<VehicleSpawner> spawner_;
    float baseMin_ = 0, baseMax_ = 0;
    bool endless_ = false;
};

}  // namespace ls
