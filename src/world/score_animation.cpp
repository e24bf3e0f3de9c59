/*
 * Raises its object by value times the frame's seconds, at any frame rate.
 */
#include "world/score_animation.h"

#include "core/game.h"

namespace ls {

void ScoreAnimation::Update() {
    Vec3 at = transform().position();
    at.y += value * time().dt();
    transform().SetPosition(at);
}

}  // namespace ls
