/*
 * Compares what is held now with what was last sent, and calls the controls on a change; steering
 * alone is sent again each frame while held.
 */
#include "play/ride_presses.h"

#include "play/ride_controls.h"

namespace ls::play {

void RidePresses::Drive(RideControls* controls, float steer, bool throttle, bool brake) {
    // The old controls get no release calls, since they may be gone; `last_` is only compared.
    if (controls != last_) {
        steering_ = throttle_ = brake_ = false;
        last_ = controls;
    }
    if (!controls) return;
    if (steer != 0) {
        controls->Steer(steer);
        steering_ = true;
    } else if (steering_) {
        controls->SteerUp();
        steering_ = false;
    }
    if (throttle != throttle_) controls->Throttle(throttle_ = throttle);
    if (brake != brake_) controls->Brake(brake_ = brake);
}

void RidePresses::LetGo(RideControls* controls) {
    // Other controls than the last ones were never pressed from here, so only the flags are
    // cleared.
    if (controls && controls == last_) {
        if (steering_) controls->SteerUp();
        if (throttle_) controls->Throttle(false);
        if (brake_) controls->Brake(false);
    }
    steering_ = throttle_ = brake_ = false;
}

}  // namespace ls::play
