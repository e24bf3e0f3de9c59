#include "core/clock.h"

#include <cmath>

namespace ls {

float ShareOver(float perFrame, float frames) {
    if (perFrame >= 1) return 1;
    if (perFrame <= 0 || frames <= 0) return 0;
    if (frames == 1) return perFrame;  // the tuned value itself, unrounded
    // What is left of the gap shrinks by (1 - perFrame) every reference frame.
    return static_cast<float>(1.0 - std::pow(1.0 - static_cast<double>(perFrame), static_cast<double>(frames)));
}

float StepBeforePull(float perFrame, float pullPerFrame, float frames) {
    if (frames == 1 || pullPerFrame >= 1) return perFrame;
    if (pullPerFrame <= 0) return perFrame * frames;
    // Each reference frame's turn is pulled by the frames after it; the one turn is pulled by
    // all of them: sum of 1 / (1 - pull)^k for k below `frames`.
    const double grow = 1.0 / (1.0 - static_cast<double>(pullPerFrame));
    return static_cast<float>(perFrame * (std::pow(grow, static_cast<double>(frames)) - 1.0) / (grow - 1.0));
}

}  // namespace ls
