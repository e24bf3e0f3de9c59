/*
 * Each frame moves the front's angle towards its full lift or back to zero, poses the bike from it
 * and pays for whole seconds up. WheelieInput only flips the switch; Update acts on it, and turns
 * it off whenever the rider is not riding. Paying and crashing both test the same angle through
 * Up, so they begin at the same height.
 */
#include "ride/wheelie.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/game.h"
#include "core/math.h"
#include "core/physics/physics_world.h"
#include "core/saturating.h"
#include "core/ui.h"
#include "ride/bike_controller.h"
#include "ride/ride_bonus.h"
#include "world/collision_controller.h"
#include "world/world_util.h"

namespace ls {

void Wheelie::Start() {
    accelInput = 1;
    isAccel = false;
    controller = object().GetComponentInParent<BikeController>();
    // Read once before the first pose: Pose adds the rise to this fixed height, since adding it to
    // the current one would climb every frame.
    if (carBody) bodyHeight_ = carBody->transform().localPosition().y;
    if (amount) amount->text.reserve(32);  // written in place while it runs
    Show(display, false);
    Show(button, canWheelie);
}

void Wheelie::WheelieInput() {
    if (canWheelie) state = !state;
}

bool Wheelie::Riding() const { return controller && controller->enabled() && !controller->stopUpdate; }

void Wheelie::Update() {
    if (!canWheelie) return;
    const bool riding = Riding();
    if (!riding) state = false;
    // Dropping below targetSpeed lowers the front but leaves the switch on, so it lifts again once
    // the speed returns.
    const bool lifting = state && controller && controller->currentSpeed >= targetSpeed;
    const float step = liftSpeed * time().dt();
    // At 60 degrees a second and a 0.02 s frame the angle moves 1.2 degrees, and it stops exactly
    // at lift or 0.
    angle = lifting ? std::min(lift, angle + step) : std::max(0.0f, angle - step);
    Pose();
    const bool earning = riding && state && Up();
    if (earning) {
        const int whole = WholeSecondsAdded(seconds, time().dt());
        if (whole > 0) {
            const int bonus = whole * bonusPerSecond;
            coins = SaturatingAdd(coins, bonus);
            streakCoins_ = SaturatingAdd(streakCoins_, bonus);
            PayRideBonus(store(), bonus);
        }
    } else {
        // Any break in earning ends the streak, while coins keeps the total for the ride.
        streakCoins_ = 0;
    }
    ShowStreak(earning);
}

// The upright reference pitches back, and the leaning body follows it there; the body rises
// by what the rear wheel would sink.
void Wheelie::Pose() {
    if (upright) upright->transform().SetLocalRotation(Euler(-angle, 0, 0));
    if (carBody) {
        Vec3 at = carBody->transform().localPosition();
        // With halfWheelBase 0.72 and the front 30 degrees up, the body rises 0.36 m.
        at.y = bodyHeight_ + halfWheelBase * std::sin(glm::radians(angle));
        carBody->transform().SetLocalPosition(at);
    }
}

void Wheelie::ShowStreak(bool earning) {
    ShowBonusStreak(display, amount, streakCoins_, shownCoins_, earning);
}

void Wheelie::OnContact(const Contact& contact) {
    // Up needs half the lift, so with a lift of 40 a touch is harmless to the wheelie below 20
    // degrees.
    if (!state || !Up() || !HasTag(*contact.other, "Traffic Car")) return;
    if (auto* rules = object().GetComponent<CollisionController>()) rules->Crash();
}

}  // namespace ls
