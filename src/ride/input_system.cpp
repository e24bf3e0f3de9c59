#include "ride/input_system.h"

#include <algorithm>
#include <cmath>

#include "core/game.h"
#include "core/keys.h"
#include "ride/bike_controller.h"
#include "ride/game_manager.h"
#include "ride/wheelie.h"
#include "world/world_util.h"

namespace ls {

namespace {

constexpr float kTiltDeadZone = 0.045f;  // g
constexpr float kTiltGain = 15.0f;

}  // namespace

void InputSystem::OnEnable() { Instance = this; }

void InputSystem::OnRemoved() {
    if (Instance == this) Instance = nullptr;
}

void InputSystem::Start() { StartRoutine(FindBike()); }

void InputSystem::ReadSteerMode() {
    const int saved = store().GetInt(keys::kSteerMode);
    if (saved == 1) steerMode = SteerMode::Accelerometer;
    else if (saved == 0) steerMode = SteerMode::Buttons;
}

Routine InputSystem::FindBike() {
    ReadSteerMode();
    // The bike is created on wake by the spawn point; it is in place by the frame's end.
    co_await EndOfFrame{};
    bikeRider = game().FindObjectOfType<BikeController>();
    wheelie = game().FindObjectOfType<Wheelie>();
}

void InputSystem::Update() {
    if (!bikeRider || steerMode != SteerMode::Accelerometer) return;
    const float a = game().input().acceleration().x;
    // The input itself, not a step: the same tilt steers the same at any frame rate.
    bikeRider->steerInput = std::abs(a) > kTiltDeadZone ? a * kReferenceFrameTime * kTiltGain : 0.0f;
}

void InputSystem::Steer(float value) {
    if (!bikeRider || steerMode != SteerMode::Buttons) return;
    const float fraction = ShareOver(kReferenceFrameTime * bikeRider->steerSpeed, time().referenceFrames());
    bikeRider->steerInput += (value - bikeRider->steerInput) * fraction;
}

void InputSystem::SteerUp() {
    if (bikeRider) bikeRider->steerInput = 0;
}

void InputSystem::Throttle(bool state) {
    if (bikeRider) bikeRider->isThrottle = state;
}

void InputSystem::Brake(bool state) {
    if (bikeRider) bikeRider->isBrake = state;
    isBraking = state;
}

void InputSystem::StartWheelie() {
    if (wheelie && wheelie->canWheelie) wheelie->state = !wheelie->state;
}

void InputSystem::UpdateSettings() {
    ReadSteerMode();
    const int throttle = store().GetInt(keys::kThrottleMode);
    if (throttle == 0) {
        throttleMode = ThrottleMode::Auto;
    } else if (throttle == 1) {
        throttleMode = ThrottleMode::Manual;
        if (bikeRider) bikeRider->isThrottle = false;
    }
    // The ending hid the controls for good: a steering picked on the pause panel after it
    // must not bring them back over the end panel, under a thumb that may still be down.
    const bool ended = GameManager::instance && GameManager::instance->rideEnded;
    if (!ended) Show(controlsParent, true);
    if (steerMode == SteerMode::Accelerometer) {
        Show(steerButtons, false);
        Show(steeringWheel, false);
        Show(throttleRight, false);
        Show(throttleSide, true);
    } else {
        Show(steerButtons, true);
        Show(steeringWheel, false);
        Show(throttleRight, true);
        Show(throttleSide, false);
    }
}

}  // namespace ls
