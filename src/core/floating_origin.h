#pragma once
// Keeps an endless ride near the world's origin, where 32-bit positions are fine-grained: when
// the focus (the player's bike) is more than a set distance out along z, the whole world is
// moved back by a whole number of kShiftStep metres at the end of a physics step. Every object,
// body, trigger and pooled copy moves with its transform; behaviours move the world positions
// they keep themselves in their OriginShifted hook. Nothing changes as seen from the camera.
#include <cstdint>
#include <limits>

#include "core/math.h"
#include "core/ref.h"

namespace ls {

class Game;
class SceneObject;

class FloatingOrigin {
public:
    // Metres out along z past which the world is moved back.
    static constexpr double kDefaultShiftDistance = 2048;
    // Metres: every shift is a multiple of this power of two, so a position at least half the
    // shift out (everything near the focus) moves exactly, without rounding.
    static constexpr float kShiftStep = 1024;
    static constexpr double kNever = std::numeric_limits<double>::infinity();

    explicit FloatingOrigin(Game& game) : game_(game) {}

    // The object whose distance from the origin is watched (none: the world never moves).
    void SetFocus(SceneObject* focus);
    SceneObject* focus() const { return focus_.get(); }
    // Metres along z; kNever turns re-centring off.
    void SetShiftDistance(double metres) { shiftDistance_ = metres; }
    double shiftDistance() const { return shiftDistance_; }

    // Moves the whole world by `metres` along z now (negative: back toward the origin).
    void Shift(float metres);
    // Metres the world has been moved along z in all since the focus was set, and how often.
    double shifted() const { return shifted_; }
    uint64_t shiftCount() const { return shiftCount_; }

    // End of a physics step: moves the world back when the focus is too far out.
    void AfterPhysicsStep();

private:
    Game& game_;
    Ref<SceneObject> focus_;
    double shiftDistance_ = kDefaultShiftDistance;
    double shifted_ = 0;
    uint64_t shiftCount_ = 0;
};

}  // namespace ls
