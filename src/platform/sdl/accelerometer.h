#pragma once
// The phone's accelerometer through SDL's sensor API: the first accelerometer SDL finds is
// opened, and each of its readings (SDL_SENSORUPDATE, metres per second squared along the
// device's own axes, gravity pushing back as +9.8 upwards) becomes the acceleration the game
// reads: in g, along the screen as it is turned, gravity pulling as -1 down the screen. A
// reading pushed into SDL's queue with no sensor behind it (the scripted tilt, a test) takes
// the same way.
#include <optional>

#include "core/math.h"

union SDL_Event;
typedef struct _SDL_Sensor SDL_Sensor;

namespace ls::desktop {

// How the picture is turned on the device from its natural (portrait) way up: Left is the
// device turned a quarter anticlockwise into landscape, its right edge up; Right the other way.
enum class ScreenTurn { Natural, Left, Right, UpsideDown };

// A device reading (m/s², the device's axes) as the game's acceleration (g, the screen's axes).
Vec3 GameAcceleration(Vec3 deviceReading, ScreenTurn turn);
// What the device reads when the game's acceleration is `game`: the inverse of the above.
Vec3 DeviceReading(Vec3 game, ScreenTurn turn);
// The game's acceleration of a phone tilted sideways by `tilt` g (resting upright otherwise).
Vec3 TiltedAcceleration(float tilt);
// How SDL says the main display is turned; a desktop's screen is its natural way.
ScreenTurn CurrentScreenTurn();
// Puts a reading into SDL's event queue as an accelerometer would.
void PushAccelerometerReading(Vec3 deviceReading);

class Accelerometer {
  public:
    Accelerometer() = default;
    ~Accelerometer();
    Accelerometer(const Accelerometer&) = delete;
    Accelerometer& operator=(const Accelerometer&) = delete;

    // Opens the first accelerometer, if the device has one (SDL's sensor subsystem is up).
    bool Open();
    bool hasSensor() const { return sensor_ != nullptr; }
    // Takes an SDL_SENSORUPDATE of an accelerometer (or one pushed with no sensor behind it);
    // false for any other event.
    bool HandleEvent(const SDL_Event& event);
    // The last reading as the game's acceleration; none before the first.
    const std::optional<Vec3>& reading() const { return reading_; }

  private:
    SDL_Sensor* sensor_ = nullptr;
    std::optional<Vec3> reading_;
};

}  // namespace ls::desktop
