#pragma once
// The frame's time values, in seconds.
#include <cstdint>

namespace ls {

struct Clock {
    double deltaTime = 0;          // game time of this frame (unscaled × timeScale)
    double unscaledDeltaTime = 0;  // real time of this frame, capped at kMaxDelta
    double fixedDeltaTime = 0.02;  // physics step
    double time = 0;               // game clock: sum of deltaTime
    double realtime = 0;           // real time since start: sum of unscaledDeltaTime
    double timeScale = 1;
    int targetFrameRate = -1;      // frame-rate cap honoured by the desktop loop; -1 none
    uint64_t frameCount = 0;
    bool inPhysicsStep = false;    // true while physics-step hooks run

    static constexpr double kMaxDelta = 1.0 / 3.0;
    // Frame time as the hooks use it: the physics step inside physics hooks.
    float dt() const { return static_cast<float>(inPhysicsStep ? fixedDeltaTime : deltaTime); }
};

// Slack for comparing accumulated clock values against deadlines.
inline constexpr double kClockEpsilon = 1e-7;

}  // namespace ls
