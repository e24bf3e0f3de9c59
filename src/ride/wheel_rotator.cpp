#include "ride/wheel_rotator.h"

#include "core/game.h"

namespace ls {

void WheelRotator::Update() {
    // Tuned as a turn per frame at the reference rate; spun per second so no rate spins faster.
    const Vec3 turn = direction * (speed * time().referenceFrames());
    for (const Ref<SceneObject>& wheel : wheels)
        if (wheel) wheel->transform().Rotate(turn);
}

}  // namespace ls
