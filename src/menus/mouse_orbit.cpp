/*
 * Keeps yaw in x and pitch in y, seeded by Start from the object's rotation, and places the object
 * around the target from them after each update. Either dragging or the automatic turn changes the
 * yaw in a frame, not both.
 */
#include "menus/mouse_orbit.h"

#include <algorithm>

#include "core/game.h"
#include "core/physics/rigid_body.h"

namespace ls {

namespace {
constexpr float kAxisScale = 0.02f;
}

float MouseOrbit::ClampAngle(float angle, float min, float max) {
    // Wraps only once: with a max of 80, 400 becomes 40, but 800 becomes 440 and is cut to 80.
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return std::clamp(angle, min, max);
}

void MouseOrbit::Start() {
    const Vec3 euler = object().transform().eulerAngles();
    x = euler.y;
    y = euler.x;
    if (auto* body = object().GetComponent<RigidBody>()) body->SetFreezeRotation(true);
}

void MouseOrbit::AfterUpdate() {
    if (target) {
        const InputState& in = game().input();
        if (!AutoRotate && canDrag_) {
            x += in.GetAxis("Mouse X") * xSpeed * kAxisScale;
            y -= in.GetAxis("Mouse Y") * ySpeed * kAxisScale;
        }
        y = ClampAngle(y, yMinLimit, yMaxLimit);
        const Quat rotation = Euler(y, x, 0);
        const Vec3 position = target->transform().position() + rotation * Vec3{0, 0, -distance};
        object().transform().SetPositionAndRotation(position, rotation);
    }
    // Runs after the placement, so this turn shows in the next frame.
    if (!canDrag_ || AutoRotate) x += rotatespeed;
}

}  // namespace ls
