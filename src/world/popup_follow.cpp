#include "world/popup_follow.h"

#include <algorithm>

#include "core/game.h"

namespace ls {

void PopupFollow::Start() {
    if (!bike) bike = game().FindWithTag("Player");
    const Vec3 at = transform().position();
    if (bike) ahead_ = at.z - bike->transform().position().z;
    transform().SetPosition({std::clamp(at.x, minX, maxX), at.y, at.z});
}

void PopupFollow::Update() {
    if (!bike) return;
    const Vec3 at = transform().position();
    transform().SetPosition({at.x, at.y, bike->transform().position().z + ahead_});
}

}  // namespace ls
