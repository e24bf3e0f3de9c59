#pragma once
// Puts traffic on the road from the first second: at scene start it takes free copies from the
// pool and places them in the lanes over the stretch ahead that the spawner has not reached
// yet, spaced as the spawner's waits would have spaced them.
#include "core/behaviour.h"

namespace ls {

class VehicleSpawner;

class EarlyTraffic : public Behaviour {
public:
    LS_COMPONENT(EarlyTraffic)

    float from = 80;          // metres ahead of the bike of the nearest car
    float closingSpeed = 40;  // m/s the bike gains on traffic: turns a spawn wait into a gap
    Ref<VehicleSpawner> spawner;  // on this object unless set
    int placed = 0;               // cars placed at start

    void VisitRefs(RefVisitor& v) override { v(spawner); }

    void Start() override;

private:
    Routine Fill();
};

}  // namespace ls
