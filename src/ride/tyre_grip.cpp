#include "ride/tyre_grip.h"

#include <algorithm>

#include "core/game.h"
#include "core/physics/rigid_body.h"

namespace ls {

void TyreGrip::Start() {
    if (!body) body = object().GetComponent<RigidBody>();
}

void TyreGrip::PhysicsStep() {
    if (!body || body->isKinematic() || sideGrip <= 0) return;
    // Along the bike's own right: the bike never turns, but the rule should not depend on it.
    const Vec3 right = transform().right();
    const Vec3 v = body->velocity();
    const float sideways = glm::dot(v, right);
    const float keep = std::max(0.0f, 1.0f - sideGrip * static_cast<float>(time().fixedDeltaTime));
    body->SetVelocity(v - right * (sideways * (1.0f - keep)));
}

}  // namespace ls
