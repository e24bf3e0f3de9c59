#pragma once
// The tyres' sideways grip: the bike's sideways slide dies quickly once the rider stops
// steering, while the push along the road keeps the body's own, much lighter drag. Upgraded
// brakes also bite along the road while the brake is held.
#include "core/behaviour.h"

namespace ls {

class BikeController;
class RigidBody;

class TyreGrip : public Behaviour {
public:
    LS_COMPONENT(TyreGrip)

    // Share of the sideways speed taken away per second (per-step like the body's drag).
    float sideGrip = 0;
    // Share of the forward speed taken away per second while the rider brakes (0: the body's
    // drag alone slows it, as on a bike with its first brakes).
    float brakeGrip = 0;
    Ref<RigidBody> body;
    Ref<BikeController> rider;  // whose brake it is; found on start

    void VisitRefs(RefVisitor& v) override { v(body, rider); }

    void Start() override;
    void PhysicsStep() override;

private:
    bool Braking() const;
};

}  // namespace ls
