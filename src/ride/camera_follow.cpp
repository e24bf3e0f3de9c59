#include "ride/camera_follow.h"

#include "core/game.h"

namespace ls {

void CameraFollow::Start() { StartRoutine(FindTarget()); }

Routine CameraFollow::FindTarget() {
    co_await EndOfFrame{};
    target = game().FindWithTag("Player");
    started = true;
}

void CameraFollow::Update() {
    if (!started || !target) return;
    newPositionZ = target->transform().position().z + zOffset;
    const Vec3 p = transform().position();
    // Sideways and height stay where the scene put them: the bike slides across the view.
    transform().SetPosition({p.x, p.y, newPositionZ});
}

}  // namespace ls
