#include "core/floating_origin.h"

#include <algorithm>
#include <cmath>

#include "core/behaviour.h"
#include "core/game.h"
#include "core/physics/physics_world.h"
#include "core/scene_object.h"
#include "core/ui.h"

namespace ls {

void FloatingOrigin::SetFocus(SceneObject* focus) {
    focus_ = focus;
    shifted_ = 0;
    shiftCount_ = 0;
}

void FloatingOrigin::AfterPhysicsStep() {
    if (!focus_) return;
    const float z = focus_->transform().position().z;
    if (!(std::abs(static_cast<double>(z)) > shiftDistance_)) return;
    // Whole steps toward zero, so the focus lands within one step of the origin; a shift distance
    // shorter than a step (tests) steps by the largest power of two within it.
    const float step = std::min(kShiftStep, static_cast<float>(std::exp2(std::floor(std::log2(shiftDistance_)))));
    Shift(-std::trunc(z / step) * step);
}

void FloatingOrigin::Shift(float metres) {
    if (metres == 0 || !std::isfinite(metres)) return;
    game_.MoveWorld({0, 0, metres});
    shifted_ += metres;
    ++shiftCount_;
}

void Game::MoveWorld(Vec3 offset) {
    // Roots carry their subtrees; screen-space UI has no place in the world.
    for (const auto& o : objects_)
        if (o->live_ && !o->removed_ && !o->parent_ && !o->GetComponent<UiCanvas>())
            o->transform().SetLocalPosition(o->transform().localPosition() + offset);
    // Bodies and colliders follow at once, so rays cast before the next step see them there.
    physics_->TakeMovedScene();
    for (Behaviour* b : behaviours_)
        if (!b->IsRemoved()) b->OriginShifted(offset);
}

}  // namespace ls
