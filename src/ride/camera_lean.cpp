/*
 * Takes steering and speed from the bike found above it each frame, adds a roll step to the target
 * while steering is non-zero, and pulls its rotation toward the parent's whether steering or not.
 */
#include "ride/camera_lean.h"

#include <cmath>

#include "core/game.h"
#include "ride/bike_controller.h"

namespace ls {

namespace {

constexpr float kSpeedDivider = 74.0f;
constexpr float kLeastStep = 0.1f;  // degrees per reference frame

}  // namespace

void CameraLean::Start() {
    accelInput = 1;
    racer = object().GetComponentInParent<BikeController>();
}

void CameraLean::Update() {
    if (!racer || !target) return;
    steerInput = racer->steerInput;
    currentSpeed = racer->currentSpeed;
    Transform& t = target->transform();
    if (steerInput != 0) {
        // The step shrinks with speed down to a floor: at leanValue 0.3 and accelInput 1, speed
        // 7.4 gives 0.2, and 14.8 or more gives 0.1.
        const float step = leanValue - currentSpeed / kSpeedDivider > kLeastStep
                               ? leanValue * std::abs(accelInput) - currentSpeed / kSpeedDivider
                               : kLeastStep;
        // A positive roll about forward tips the top toward -x, so right steering rolls negative.
        const float turn = StepBeforePull(step, kReferenceFrameTime * leanSpeed, time().referenceFrames());
        t.Rotate(Vec3{0, 0, steerInput > 0 ? -turn : turn});
    }
    const Quat upright = t.parent() ? t.parent()->rotation() : kIdentityQuat;
    t.SetRotation(Nlerp(t.rotation(), upright, ShareOver(kReferenceFrameTime * leanSpeed, time().referenceFrames())));
}

}  // namespace ls
