#pragma once
// Turns SDL's keyboard, mouse, touch and game-controller events into the game's input:
// InputState keys, axes, touches and an emulated accelerometer, presses and clicks of UI
// buttons, slider drags, and the ride's steering, throttle and brake operations.
#include <cstdint>
#include <functional>
#include <vector>

#include "core/input.h"
#include "core/math.h"
#include "core/ref.h"
#include "core/ui.h"
#include "platform/sdl/accelerometer.h"
#include "platform/sdl/ui_layout.h"
#include "play/ride_controls.h"
#include "play/ride_presses.h"

union SDL_Event;
typedef struct _SDL_GameController SDL_GameController;

namespace ls {
class Game;
}

namespace ls::desktop {

// What the keyboard and a game controller drive in a ride; the ride's input system
// implements it through DesktopApp's bindings.
using play::RideControls;

class InputMapper {
  public:
    static constexpr float kMaxTilt = 0.5f;   // g of sideways tilt a held key emulates
    static constexpr float kTiltRate = 3.0f;  // g per second towards the held tilt
    static constexpr float kStickDeadZone = 0.2f;
    static constexpr float kTriggerOn = 0.35f;

    InputMapper() = default;
    ~InputMapper();
    InputMapper(const InputMapper&) = delete;
    InputMapper& operator=(const InputMapper&) = delete;

    // Handles one event. `pixels` is the framebuffer size; `windowToPixels` scales mouse
    // coordinates (window units, origin top-left) to it.
    void HandleEvent(const SDL_Event& event, Game& game, Vec2 pixels, Vec2 windowToPixels);
    // Before each frame: touches, axes, tilt and the ride operations.
    void Update(Game& game, float realDelta, RideControls* controls);
    // Lets go of every key, pointer and button (the window lost focus).
    void ReleaseAll(Game& game, RideControls* controls);
    // Rumbles the controllers; false when none can.
    bool Rumble(float strength, int milliseconds);
    float tilt() const { return tilt_; }
    // Opens the device's accelerometer, if it has one: its readings then give the tilt.
    bool OpenSensors() { return accelerometer_.Open(); }
    const Accelerometer& accelerometer() const { return accelerometer_; }

    std::function<void()> onPause;             // Esc, P, a controller's Start
    std::function<void()> onToggleFullscreen;  // F11

  private:
    struct Pointer {
        int64_t id = 0;  // SDL finger id, or -1 for the mouse
        int fingerId = 0;
        Vec2 position{0, 0}, reported{0, 0};
        bool began = true, ended = false;
        Ref<Button> button;
        Ref<Slider> slider;
        PixelRect sliderRect;
    };
    void PointerDown(Game& game, int64_t id, Vec2 p, Vec2 pixels);
    void PointerMove(Game& game, int64_t id, Vec2 p, Vec2 pixels);
    void PointerUp(Game& game, int64_t id, Vec2 p, Vec2 pixels);
    Pointer* FindPointer(int64_t id);
    void Release(Button* button, const Pointer* except);
    float ControllerAxis(int axis) const;
    void KeyEvent(Game& game, int scancode, bool down, bool repeat);

    std::vector<Pointer> pointers_;
    std::vector<SDL_GameController*> controllers_;
    Vec2 mouseDelta_{0, 0};
    float tilt_ = 0;
    Accelerometer accelerometer_;
    play::RidePresses presses_;
};

}  // namespace ls::desktop
