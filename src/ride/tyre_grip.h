#pragma once
// The tyres' sideways grip: the bike's sideways slide dies quickly once the rider stops
// steering, while the push along the road keeps the body's own, much lighter drag.
#include "core/behaviour.h"

namespace ls {

class RigidBody;

class TyreGrip : public Behaviour {
public:
    LS_COMPONENT(TyreGrip)

    // Share of the sideways speed taken away per second (per-step like the body's drag).
    float sideGrip = 0;
    Ref<RigidBody> body;

    void VisitRefs(RefVisitor& v) override { v(body); }

    void Start() override;
    void PhysicsStep() override;
};

}  // namespace ls
