#include "ride/tyre_grip.h"

#include <algorithm>

#include "core/game.h"
#include "core/physics/rigid_body.h"
#include "ride/bike_controller.h"

namespace ls {

void TyreGrip::Start() {
    if (!body) body = object().GetComponent<RigidBody>();
    if (!rider) rider = object().GetComponent<BikeController>();
}

void TyreGrip::PhysicsStep() {
    if (!body || body->isKinematic() || (sideGrip <= 0 && !Braking())) return;
    // Along the bike's own right: the bike never turns, but the rule should not depend on it.
    const Vec3 right = transform().right();
    const Vec3 v = body->velocity();
    const float sideways = glm::dot(v, right);
    const auto step = static_cast<float>(time().fixedDeltaTime);
    const float keep = std::max(0.0f, 1.0f - sideGrip * step);
    Vec3 gripped = v - right * (sideways * (1.0f - keep));
    if (Braking()) {
        const Vec3 forward = transform().forward();
        const float along = glm::dot(gripped, forward);
        gripped -= forward * (along * std::min(1.0f, brakeGrip * step));
    }
    body->SetVelocity(gripped);
}

// Only while the rider is in charge: not during the countdown, nor after the ride has ended
// or the bike has crashed, and never against the throttle, which wins over the brake.
bool TyreGrip::Braking() const {
    return brakeGrip > 0 && rider && rider->enabled() && !rider->stopUpdate && rider->isBrake && !rider->isThrottle;
}

}  // namespace ls
