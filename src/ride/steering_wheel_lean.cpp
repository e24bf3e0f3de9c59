/*
 * Swings the handlebar model by the rider's steering input until it reaches a stop, then eases it
 * back to the pose saved in Start once the input is zero. Nothing moves unless StartControlls,
 * target and racer are all set.
 */
#include "ride/steering_wheel_lean.h"

#include <cmath>

#include "core/game.h"
#include "ride/bike_controller.h"
#include "ride/input_system.h"

namespace ls {

namespace {

constexpr float kStopAngle = 20.0f;  // degrees off straight where the handlebar stops turning
constexpr float kReturnRateButtons = 3.0f;
constexpr float kReturnRateTilt = 5.0f;

}  // namespace

void SteeringWheelLean::OnEnable() { Instance = this; }

void SteeringWheelLean::OnRemoved() {
    // A newer instance may have taken over, and its pointer must survive.
    if (Instance == this) Instance = nullptr;
}

void SteeringWheelLean::Start() {
    accelInput = 1;
    racer = object().GetComponentInParent<BikeController>();
    if (target) orginalRotation = target->transform().localRotation();
}

void SteeringWheelLean::Update() {
    if (!StartControlls || !target || !racer) return;
    Transform& bars = target->transform();
    steerInput = racer->steerInput;
    rotationY = bars.eulerAngles().y;
    // Yaw wraps, so 350 means 10 degrees off straight. Past the stop, held steering matches
    // neither branch below and the bars stay put.
    Rotation = rotationY < kStopAngle || rotationY > 360.0f - kStopAngle;
    if (steerInput != 0 && Rotation) {
        leanAmount = leanValue * std::abs(accelInput) * 10.0f * time().referenceFrames();
        bars.Rotate(Vec3{0, steerInput * leanAmount, 0});
    } else if (steerInput == 0) {
        // Without an input system the slower, button-steering return is used.
        const bool tilt = InputSystem::Instance &&
                          InputSystem::Instance->steerMode == InputSystem::SteerMode::Accelerometer;
        // Per reference frame this closes about 3/60 = 0.05 or 5/60 = 0.083 of the gap.
        const float rate = tilt ? kReturnRateTilt : kReturnRateButtons;
        bars.SetLocalRotation(Nlerp(bars.localRotation(), orginalRotation,
                                      ShareOver(kReferenceFrameTime * rate, time().referenceFrames())));
    }
}

}  // namespace ls
