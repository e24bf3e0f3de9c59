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
    // How many reference frames (see kReferenceFrameRate) this frame's time stands for: 1 at 60
    // frames a second, 2 at 30.
    float referenceFrames() const;
};

// The ride's steps were tuned per frame at the race manager's frame-rate cap; they run as rates
// per second that give the same values at this rate and the same motion at any other.
inline constexpr double kReferenceFrameRate = 60;
// One reference frame in seconds, as dt() reads it at the reference rate.
inline constexpr float kReferenceFrameTime = static_cast<float>(1.0 / kReferenceFrameRate);

inline float Clock::referenceFrames() const {
    return static_cast<float>((inPhysicsStep ? fixedDeltaTime : deltaTime) * kReferenceFrameRate);
}

// The share of a gap that a pull closing `perFrame` of it every reference frame closes over
// `frames` reference frames (0 to 1; exactly `perFrame` over one reference frame).
float ShareOver(float perFrame, float frames);
// A turn of `perFrame` followed by a pull of `pullPerFrame` (see ShareOver), every reference
// frame: the one turn that, followed by the pull over `frames` reference frames, leaves the same
// (exactly `perFrame` over one reference frame).
float StepBeforePull(float perFrame, float pullPerFrame, float frames);

// Slack for comparing accumulated clock values against deadlines.
inline constexpr double kClockEpsilon = 1e-7;

}  // namespace ls
