/*
 * Lights a tail lamp by its vehicle's braking state, rewriting the emission only when that state
 * changes.
 */
#include "world/brake_lights.h"

#include "core/render_components.h"
#include "ride/bike_controller.h"
#include "world/traffic_car.h"

namespace ls {

// Shown unconditionally, because Update skips a state equal to `braking`, which starts false.
void BrakeLights::Start() { Show(Braking()); }

bool BrakeLights::Braking() const {
    // A set car decides alone; at startSpeed 20 it brakes below 19.
    if (car) return car->moveSpeed < car->startSpeed * easedOff;
    return bike && bike->isBrake;
}

void BrakeLights::Update() {
    const bool on = Braking();
    if (on != braking) Show(on);
}

void BrakeLights::Show(bool on) {
    braking = on;
    const float k = on ? bright : dim;
    if (lamp) lamp->emission = {glow.r * k, glow.g * k, glow.b * k, glow.a};
}

}  // namespace ls
