#pragma once
// The desktop's keys on the ride's own InputSystem and PauseMenu.
#include "platform/sdl/desktop_app.h"

namespace ls::desktop {

// Steering, throttle and brake go to InputSystem::Instance while a ride runs; Esc, P and
// Start toggle the PauseMenu (pause, or resume when its panel is up); losing focus pauses.
RideBindings GameRideBindings();

}  // namespace ls::desktop
