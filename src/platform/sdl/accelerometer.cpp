#include "platform/sdl/accelerometer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace ls::desktop {

namespace {

// The screen's right in the device's axes: turned Left (the device's right edge up), the
// screen's right is the device's down.
Vec2 ScreenRightInDevice(ScreenTurn turn) {
    switch (turn) {
        case ScreenTurn::Left:
            return {0, -1};
        case ScreenTurn::Right:
            return {0, 1};
        case ScreenTurn::UpsideDown:
            return {-1, 0};
        case ScreenTurn::Natural:
            break;
    }
    return {1, 0};
}

Vec2 ScreenUpInDevice(ScreenTurn turn) {
    const Vec2 right = ScreenRightInDevice(turn);
    return {-right.y, right.x};  // a quarter turn anticlockwise
}

}  // namespace

Vec3 GameAcceleration(Vec3 device, ScreenTurn turn) {
    const Vec2 d{device.x, device.y};
    const Vec3 onScreen{glm::dot(d, ScreenRightInDevice(turn)), glm::dot(d, ScreenUpInDevice(turn)),
                        device.z};
    // The sensor feels the push that holds the phone up; the game reads the pull of gravity.
    return -onScreen / SDL_STANDARD_GRAVITY;
}

Vec3 DeviceReading(Vec3 game, ScreenTurn turn) {
    const Vec3 push = -game * SDL_STANDARD_GRAVITY;
    const Vec2 d = ScreenRightInDevice(turn) * push.x + ScreenUpInDevice(turn) * push.y;
    return {d.x, d.y, push.z};
}

Vec3 TiltedAcceleration(float tilt) {
    const float x = std::clamp(tilt, -1.0f, 1.0f);
    return {x, -std::sqrt(std::max(0.0f, 1 - x * x)), 0};
}

ScreenTurn CurrentScreenTurn() {
    switch (SDL_GetDisplayOrientation(0)) {
        case SDL_ORIENTATION_LANDSCAPE:
            return ScreenTurn::Left;  // the right side up
        case SDL_ORIENTATION_LANDSCAPE_FLIPPED:
            return ScreenTurn::Right;
        case SDL_ORIENTATION_PORTRAIT_FLIPPED:
            return ScreenTurn::UpsideDown;
        default:
            return ScreenTurn::Natural;
    }
}

void PushAccelerometerReading(Vec3 reading) {
    SDL_Event e{};
    e.type = SDL_SENSORUPDATE;
    e.sensor.which = -1;  // no sensor of SDL's
    e.sensor.data[0] = reading.x;
    e.sensor.data[1] = reading.y;
    e.sensor.data[2] = reading.z;
    SDL_PushEvent(&e);
}

Accelerometer::~Accelerometer() {
    if (sensor_) SDL_SensorClose(sensor_);
}

bool Accelerometer::Open() {
    if (sensor_) return true;
    if (!SDL_WasInit(SDL_INIT_SENSOR)) return false;
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        sensor_ = SDL_SensorOpen(i);
        if (sensor_) return true;
    }
    return false;
}

bool Accelerometer::HandleEvent(const SDL_Event& e) {
    if (e.type != SDL_SENSORUPDATE) return false;
    if (SDL_Sensor* s = SDL_SensorFromInstanceID(e.sensor.which);
        s && SDL_SensorGetType(s) != SDL_SENSOR_ACCEL)
        return false;  // a gyroscope, say
    reading_ = GameAcceleration({e.sensor.data[0], e.sensor.data[1], e.sensor.data[2]},
                                CurrentScreenTurn());
    return true;
}

}  // namespace ls::desktop
