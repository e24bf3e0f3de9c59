#include "play/ride_controls.h"

#include "ride/input_system.h"

namespace ls::play {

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

RideControls* InputSystemRideControls() {
    static InputSystemControls controls;
    return InputSystem::Instance ? &controls : nullptr;
}

}  // namespace ls::play
