#include "platform/sdl/ride_bindings.h"

#include "core/scene_object.h"
#include "platform/sdl/input_mapper.h"
#include "ride/input_system.h"
#include "scenes/back_key.h"
#include "world/pause_menu.h"

namespace ls::desktop {

namespace {
// Forwards to whichever input system is live; it holds no state of its own.
class InputSystemControls : public RideControls {
  public:
    void Steer(float target) override {
        if (InputSystem* s = InputSystem::Instance) s->Steer(target);
    }
    void SteerUp() override {
        if (InputSystem* s = InputSystem::Instance) s->SteerUp();
    }
    void Throttle(bool on) override {
        if (InputSystem* s = InputSystem::Instance) s->Throttle(on);
    }
    void Brake(bool on) override {
        if (InputSystem* s = InputSystem::Instance) s->Brake(on);
    }
};
}  // namespace

RideBindings GameRideBindings() {
    static InputSystemControls controls;
    RideBindings b;
    b.findControls = [](Game&) -> RideControls* {
        return InputSystem::Instance ? &controls : nullptr;
    };
    b.pauseRide = [](Game& game) {
        if (PauseMenu* menu = game.FindObjectOfType<PauseMenu>()) menu->Pause();
    };
    b.pauseKey = [](Game& game) { scenes::PressBackKey(game); };
    return b;
}

}  // namespace ls::desktop
