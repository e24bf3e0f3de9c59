#pragma once
// The game's one seeded random generator (PCG32): same seed, same sequence, on every platform.
#include <cstdint>

#include "core/math.h"

namespace ls {

class Random {
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint32_t NextU32();
    // Uniform in [0, 1].
    float Value();
    // Uniform float in [min, max] (both ends included).
    float Range(float min, float max);
    // Uniform int in [min, max) (top excluded); returns min when max <= min.
    int Range(int min, int max);
    // Uniform point inside the unit sphere.
    Vec3 InsideUnitSphere();

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

}  // namespace ls
