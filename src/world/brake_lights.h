#pragma once
// A tail lamp that brightens while its vehicle brakes: a traffic car easing off behind the
// vehicle ahead, or the bike with its brake held. The lamp glows with `glow` times `dim` on the
// move and times `bright` while braking.
#include "core/behaviour.h"
#include "core/math.h"

namespace ls {

class BikeController;
class MeshRenderer;
class TrafficCar;

class BrakeLights : public Behaviour {
public:
    LS_COMPONENT(BrakeLights)

    Ref<MeshRenderer> lamp;
    Color glow{1, 1, 1, 1};    // the lamp's emission as built
    Ref<TrafficCar> car;       // a traffic car: braking while its push is eased below `easedOff` of cruising
    Ref<BikeController> bike;  // the bike: braking while its brake is held
    float easedOff = 0.95f;
    float dim = 1, bright = 2;
    bool braking = false;  // as shown

    void VisitRefs(RefVisitor& v) override { v(lamp, car, bike); }
    void Start() override;
    void Update() override;
    bool Braking() const;

private:
    void Show(bool on);
};

}  // namespace ls
