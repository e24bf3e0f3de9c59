/*
 * Supplies the callbacks that connect the desktop app to the ride's controls and pause menu.
 */
#include "platform/sdl/ride_bindings.h"

#include "core/scene_object.h"
#include "platform/sdl/input_mapper.h"
#include "play/ride_controls.h"
#include "scenes/back_key.h"
#include "world/pause_menu.h"

namespace ls::desktop {

RideBindings GameRideBindings() {
    RideBindings b;
    b.findControls = [](Game&) { return play::InputSystemRideControls(); };
    b.pauseRide = [](Game& game) {
        // Without a PauseMenu in the game, the request is simply ignored.
        if (PauseMenu* menu = game.FindObjectOfType<PauseMenu>()) menu->Pause();
    };
    b.pauseKey = [](Game& game) { scenes::PressBackKey(game); };
    return b;
}

}  // namespace ls::desktop
