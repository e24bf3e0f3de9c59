/*
 * Places the object each frame at a fresh random offset from the stored resting position, not from
 * where it last stood, so the jitter never drifts.
 */
#include "ride/camera_shake.h"

#include "core/game.h"
#include "core/keys.h"
#include "ride/bike_controller.h"

namespace ls {

void CameraShake::Wake() {
    // Long enough for any ride.
    shakeDuration = 100000;
    decreaseFactor = 0.1f;
    isActive = keys::ReadFlag(store(), keys::kVibrate);
}

void CameraShake::OnEnable() { originalPos = transform().localPosition(); }

void CameraShake::OriginShifted(Vec3 offset) {
    if (!transform().parent()) originalPos += offset;
}

void CameraShake::Start() { StartRoutine(FindBike()); }

Routine CameraShake::FindBike() {
    co_await EndOfFrame{};
    if (SceneObject* bike = game().FindWithTag("Player")) racer = bike->GetComponent<BikeController>();
}

void CameraShake::Update() {
    if (!racer || !isActive) return;
    currentSpeed = racer->currentSpeed;
    // The default multiplier divides speed by 1,400,000, so 28 gives a radius of 0.00002.
    shakeAmount = currentSpeed / (speedMultiplier * 100.0f);
    if (shakeDuration > 0) {
        transform().SetLocalPosition(originalPos + game().random().InsideUnitSphere() * shakeAmount);
        // With a factor of 0.1, the 100000 set in Wake lasts 1,000,000 seconds.
        shakeDuration -= time().dt() * decreaseFactor;
    } else {
        shakeDuration = 0;
        transform().SetLocalPosition(originalPos);
    }
}

}  // namespace ls
