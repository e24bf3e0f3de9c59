/*
 * Holds a popup at a fixed lead over the bike along z and plays its opening flash. Start measures
 * the lead once and pulls x inside the limits; Update then ages the flash and follows the bike's
 * z.
 */
#include "world/popup_follow.h"

#include <algorithm>

#include "core/clock.h"
#include "core/game.h"
#include "core/ui.h"

namespace ls {

void PopupFollow::OnEnable() {
    age_ = 0;
    Flash();
}

void PopupFollow::Flash() {
    if (flashSeconds <= 0) return;
    auto* text = object().GetComponent<Text3D>();
    if (!text) return;
    const float t = std::clamp(age_ / flashSeconds, 0.0f, 1.0f);
    // Fast at first, then slowing: halfway through the flash ease is 0.75, so a swell of 1.6 is
    // already down to 1.15.
    const float ease = 1 - (1 - t) * (1 - t);
    text->characterSize = size * (flashSwell + (1 - flashSwell) * ease);
    text->color = {1 + (settled.r - 1) * ease, 1 + (settled.g - 1) * ease, 1 + (settled.b - 1) * ease, settled.a};
}

void PopupFollow::Start() {
    if (!bike) bike = game().FindWithTag("Player");
    const Vec3 at = transform().position();
    if (bike) ahead_ = at.z - bike->transform().position().z;
    transform().SetPosition({std::clamp(at.x, minX, maxX), at.y, at.z});
}

void PopupFollow::Update() {
    age_ += static_cast<float>(time().deltaTime);
    Flash();
    if (!bike) return;
    const Vec3 at = transform().position();
    transform().SetPosition({at.x, at.y, bike->transform().position().z + ahead_});
}

}  // namespace ls
