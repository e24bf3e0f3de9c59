#include "ride/engine_mix.h"

#include <algorithm>
#include <cmath>

namespace ls {

namespace {
constexpr float kQuarterTurn = 1.57079632679f;  // radians: the equal-power crossfade's span
}  // namespace

EngineMixOutput EngineMix::Step(const EngineBand& band, const EngineMixTuning& tuning, float speed,
                                bool throttle, float dt, float previousPitch) {
    EngineMixOutput out;
    // The pitch rule's three cases; at exactly an end of the band none applies.
    if (speed < band.minSpeed) {
        gear_ = 0;
        out.pitch = band.minPitch;
    } else if (speed > band.maxSpeed) {
        gear_ = tuning.shiftCount;
        out.pitch = band.maxPitch;
    } else if (speed > band.minSpeed && speed < band.maxSpeed) {
        const float share = (speed - band.minSpeed) / (band.maxSpeed - band.minSpeed);
        const size_t before = gear_;
        ChooseGear(tuning, share);
        if (gear_ > before) cutLeft_ = tuning.shiftCut;
        out.pitch = GearPitch(band, tuning, speed, share);
    } else {
        out.pitch = previousPitch;
    }

    // Load eases toward the throttle at an even rate, so a gain never jumps.
    cutLeft_ = std::max(0.0f, cutLeft_ - dt);
    const float target = throttle && cutLeft_ <= 0 ? 1.0f : 0.0f;
    const float stepBy = tuning.loadEase > 0 ? dt / tuning.loadEase : 1.0f;
    load_ = target > load_ ? std::min(target, load_ + stepBy) : std::max(target, load_ - stepBy);

    // Equal power: the two layers together sound as loud half-way through as at either end.
    out.level = Level(tuning, speed);
    out.onGain = out.level * std::max(0.0f, std::sin(load_ * kQuarterTurn));
    out.offGain = out.level * tuning.overrunLevel * std::max(0.0f, std::cos(load_ * kQuarterTurn));
    return out;
}

void EngineMix::ChooseGear(const EngineMixTuning& tuning, float share) {
    while (gear_ < tuning.shiftCount && share >= tuning.shifts[gear_]) ++gear_;
    while (gear_ > 0 && share < tuning.shifts[gear_ - 1] - tuning.downshiftGap) --gear_;
}

// The revs as a share of the band: in each gear they climb from where the last shift left them
// to the rule's own value at the gear's top, so the pitch stays on the rule's line of pitches.
float EngineMix::GearPitch(const EngineBand& band, const EngineMixTuning& tuning, float speed,
                           float share) const {
    if (tuning.shiftCount == 0) return RulePitch(band, speed);
    const float bottom = gear_ == 0 ? 0.0f : tuning.shifts[gear_ - 1];
    const float top = gear_ == tuning.shiftCount ? 1.0f : tuning.shifts[gear_];
    const float low = gear_ == 0 ? 0.0f : std::max(0.0f, bottom - tuning.shiftDrop);
    const float through = (share - bottom) / (top - bottom);  // below 0 in the downshift gap
    const float revs = std::clamp(low + (top - low) * through, 0.0f, 1.0f);
    return RulePitch(band, band.minSpeed + revs * (band.maxSpeed - band.minSpeed));
}

float EngineMix::Level(const EngineMixTuning& tuning, float speed) const {
    if (!(tuning.fullSpeed > tuning.quietSpeed)) return 1;
    const float rise = std::clamp(
        (speed - tuning.quietSpeed) / (tuning.fullSpeed - tuning.quietSpeed), 0.0f, 1.0f);
    return tuning.quietLevel + (1 - tuning.quietLevel) * rise;
}

}  // namespace ls
