#pragma once
// How the engine is mixed from frame to frame: two layers of the same engine (on the throttle,
// pulling; off it, on the overrun) crossfaded by the throttle, a level that rises with speed,
// and a pitch that climbs through each gear and falls back at a shift, all within the engine's
// pitch band: below its speed band the lowest pitch, above it the highest.
#include <array>
#include <cstddef>

namespace ls {

// The designer's tuning of the engine's mix, shared by every bike (ride.json's "engine").
// The defaults leave the engine plain: one gear, the same level at every speed.
struct EngineMixTuning {
    static constexpr size_t kMaxShifts = 8;

    // Seconds the layers take to cross from one to the other when the throttle opens or shuts.
    float loadEase = 0.12f;
    // The overrun layer's level against the pulling layer's (0..1).
    float overrunLevel = 1;
    // The engine's level: `quietLevel` at or below `quietSpeed`, rising evenly to full at
    // `fullSpeed` (metres per second).
    float quietLevel = 1, quietSpeed = 0, fullSpeed = 1;
    // Shift points as shares of the bike's engine speed band (0 its lowest speed, 1 its
    // highest), rising; `shiftCount` of them are used.
    std::array<float, kMaxShifts> shifts{};
    size_t shiftCount = 0;
    // Share of the band the revs fall back at an upshift.
    float shiftDrop = 0;
    // Share of the band below a shift point before the lower gear comes back, so a bike holding
    // its speed at a shift point does not hunt between two gears.
    float downshiftGap = 0;
    // Seconds the pulling layer gives way at an upshift, as the throttle shuts for the change.
    float shiftCut = 0;
};

// A bike's engine band (its designer data): below minSpeed the pitch is minPitch, above
// maxSpeed maxPitch; between them speed / 200 + minPitch (metres per second).
struct EngineBand {
    float minSpeed = 0, maxSpeed = 0, minPitch = 0, maxPitch = 0;
};

// What the engine's two sources play this frame.
struct EngineMixOutput {
    float pitch = 1;    // both layers
    float onGain = 0;   // the pulling layer's share of the engine's volume (0..1)
    float offGain = 0;  // the overrun layer's
    float level = 1;    // the engine's level at this speed (0..1), already in both gains
};

class EngineMix {
  public:
    // The pitch the rule gives between the band's ends, for a speed in the band.
    static float RulePitch(const EngineBand& band, float speed) {
        return speed / 200.0f + band.minPitch;
    }

    // Advances the mix by `dt` seconds of game time at `speed` (metres per second). `previousPitch`
    // is kept when the speed is exactly at one of the band's ends.
    EngineMixOutput Step(const EngineBand& band, const EngineMixTuning& tuning, float speed,
                         bool throttle, float dt, float previousPitch);

    float load() const { return load_; }   // 0 off the throttle .. 1 pulling
    size_t gear() const { return gear_; }  // 0 the lowest

  private:
    void ChooseGear(const EngineMixTuning& tuning, float share);
    float GearPitch(const EngineBand& band, const EngineMixTuning& tuning, float speed,
                    float share) const;
    float Level(const EngineMixTuning& tuning, float speed) const;

    float load_ = 0;
    size_t gear_ = 0;
    float cutLeft_ = 0;  // seconds of an upshift's cut still to run
};

}  // namespace ls
