#include "tools/surface_textures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace ls::desktop {

namespace {

// Integer hash of a lattice point: the patterns come out the same on every CPU.
float Hash(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return float(h & 0xffffffu) / float(0xffffff);
}

float Smooth(float t) { return t * t * (3 - 2 * t); }

// Value noise over a lattice of `period` cells that wraps, so every layer tiles.
float Noise(float u, float v, int period, uint32_t seed, int periodV = 0) {
    if (periodV <= 0) periodV = period;
    const float x = u * float(period), y = v * float(periodV);
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float fx = Smooth(x - float(x0)), fy = Smooth(y - float(y0));
    auto at = [&](int i, int j) {
        return Hash(((i % period) + period) % period, ((j % periodV) + periodV) % periodV, seed);
    };
    const float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Octaves of noise, 0 to 1; `periodV` (0: the same) stretches the cells along v.
float Fbm(float u, float v, int period, int octaves, uint32_t seed, int periodV = 0) {
    if (periodV <= 0) periodV = period;
    float sum = 0, weight = 0, amplitude = 1;
    for (int o = 0; o < octaves; ++o) {
        sum += Noise(u, v, period << o, seed + uint32_t(o), periodV << o) * amplitude;
        weight += amplitude;
        amplitude *= 0.5f;
    }
    return sum / weight;
}

struct Texel {
    float r, g, b, a = 1;
};
Texel Grey(float v) { return {v, v, v, 1}; }

// Each pattern: the texel at (u, v) in 0..1, u along the road or a wall, v across or up.
using Pattern = std::function<Texel(float u, float v)>;

Texel Asphalt(float u, float v) {
    // One tile: 16 m along (u) by four lanes across (v).
    const float grain = Fbm(u, v, 64, 2, 11) - 0.5f;
    const float stones = Hash(int(u * 256), int(v * 256), 12) > 0.93f ? 0.08f : 0;
    // Wheel tracks: two polished bands in each lane.
    const float track = std::exp(-std::pow((std::fmod(v * 8 + 0.5f, 1.0f) - 0.5f) * 5, 2.0f));
    const float wear = (Fbm(u, v, 4, 3, 13) - 0.5f) * 0.12f;
    // A repaired patch and a crack seal: darker and smoother.
    const bool patch = (u > 0.55f && u < 0.68f && v > 0.28f && v < 0.4f) || (u > 0.1f && u < 0.16f && v > 0.78f && v < 0.86f);
    const bool seal = std::abs(v - 0.62f - 0.03f * std::sin(u * 25.1327f)) < 0.004f && u > 0.2f && u < 0.5f;
    float value = 0.49f + grain * (patch ? 0.06f : 0.16f) + stones * 0.5f - track * 0.04f + wear * 0.6f;
    if (patch) value -= 0.08f;
    if (seal) value -= 0.12f;
    return Grey(value);
}

Texel LanePaint(float u, float v) {
    // Worn white paint: mostly full, speckled where tyres took it off.
    const float wear = Fbm(u, v, 16, 3, 21);
    return Grey(0.5f - (wear > 0.68f ? 0.16f : 0.0f) + (Hash(int(u * 256), int(v * 256), 22) - 0.5f) * 0.05f);
}

Texel Kerb(float u, float v) {
    // Red and white blocks along the road (u), in their own colours: laid over white.
    const bool red = std::fmod(u * 4, 1.0f) < 0.5f;
    const float grain = (Fbm(u, v, 32, 2, 31) - 0.5f) * 0.06f;
    const float joint = std::fmod(u * 4, 0.5f) < 0.02f ? -0.1f : 0.0f;
    Texel t = red ? Texel{0.42f, 0.07f, 0.06f, 1} : Texel{0.5f, 0.5f, 0.49f, 1};
    t.r += grain + joint, t.g += grain + joint, t.b += grain + joint;
    return t;
}

Texel Concrete(float u, float v) {
    const float grain = Fbm(u, v, 32, 3, 41) - 0.5f;
    const float stain = (Fbm(u, v, 4, 2, 42) - 0.5f) * 0.14f;
    // Joints between panels, four a tile.
    const float joint = std::fmod(u * 4, 1.0f) < 0.015f ? -0.12f : 0.0f;
    return Grey(0.5f + grain * 0.12f + stain + joint);
}

// A grid of 4 × 4 windows; each window lit or not in the emissive mask.
Texel Facade(float u, float v) {
    constexpr int kColumns = 4, kRows = 4;
    const int col = std::min(int(u * kColumns), kColumns - 1), row = std::min(int(v * kRows), kRows - 1);
    const float cu = u * kColumns - float(col), cv = v * kRows - float(row);
    const bool pane = cu > 0.18f && cu < 0.82f && cv > 0.22f && cv < 0.8f;
    const float grain = (Fbm(u, v, 32, 2, 51) - 0.5f) * 0.1f;
    if (!pane) {
        const float sill = cv > 0.16f && cv < 0.22f && cu > 0.14f && cu < 0.86f ? 0.08f : 0.0f;
        return {0.52f + grain + sill, 0.5f + grain + sill, 0.48f + grain + sill, 0};
    }
    const bool lit = Hash(col, row, 52) > 0.55f;
    // Glass: dark with a sky reflection towards the top; a frame bar in the middle.
    const bool bar = std::abs(cu - 0.5f) < 0.02f;
    const float glass = 0.16f + (0.8f - cv) * 0.18f + (lit ? 0.18f : 0.0f);
    const float shade = bar ? 0.3f : glass;
    return {shade, shade * 1.05f, shade * 1.18f, lit && !bar ? 1.0f : 0.0f};
}

Texel Sand(float u, float v) {
    const float ripple = std::sin((v * 10 + Fbm(u, v, 4, 2, 61) * 3) * 6.2831853f) * 0.04f;
    const float grain = (Hash(int(u * 256), int(v * 256), 62) - 0.5f) * 0.12f;
    const float drift = (Fbm(u, v, 8, 3, 63) - 0.5f) * 0.16f;
    return {0.5f + ripple + grain + drift, 0.49f + ripple + grain + drift, 0.47f + ripple + grain + drift, 1};
}

Texel Grass(float u, float v) {
    const float blades = (Fbm(u, v, 128, 2, 71, 32) - 0.5f) * 0.3f;
    const float clumps = (Fbm(u, v, 8, 3, 72) - 0.5f) * 0.25f;
    const float dry = Fbm(u, v, 4, 2, 73) > 0.62f ? 0.06f : 0.0f;
    const float value = 0.5f + blades + clumps;
    return {value + dry, value, value - dry * 0.5f, 1};
}

Texel Rock(float u, float v) {
    // Strata across v, broken by cracks.
    const float strata = std::sin((v * 6 + Fbm(u, v, 4, 3, 81) * 1.5f) * 6.2831853f) * 0.08f;
    const float grain = (Fbm(u, v, 32, 3, 82) - 0.5f) * 0.22f;
    const float crack = std::abs(Fbm(u, v, 8, 2, 83) - 0.5f) < 0.015f ? -0.18f : 0.0f;
    return Grey(0.5f + strata + grain + crack);
}

Texel Water(float u, float v) {
    const float waves = (Fbm(u, v, 8, 3, 91, 32) - 0.5f) * 0.25f;
    const float glint = Hash(int(u * 256), int(v * 256), 92) > 0.985f ? 0.2f : 0.0f;
    return {0.48f + waves + glint, 0.5f + waves + glint, 0.52f + waves + glint, 1};
}

Texel Paving(float u, float v) {
    // Square slabs, four a tile, with grouted joints and a little wear each.
    const int i = int(u * 4), j = int(v * 4);
    const float cu = u * 4 - float(i), cv = v * 4 - float(j);
    const bool joint = cu < 0.03f || cv < 0.03f;
    const float slab = (Hash(i, j, 101) - 0.5f) * 0.08f;
    const float grain = (Fbm(u, v, 64, 2, 102) - 0.5f) * 0.12f;
    return Grey(joint ? 0.34f : 0.5f + slab + grain);
}

const std::array<Pattern, kSurfaceTextureCount> kPatterns{Asphalt, LanePaint, Kerb,  Facade, Concrete,
                                                          Sand,    Grass,     Rock,  Water,  Paving};

uint8_t Byte(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); }

std::vector<uint8_t> TopLevel(const Pattern& pattern, int size) {
    std::vector<uint8_t> texels(size_t(size) * size_t(size) * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const Texel t = pattern((float(x) + 0.5f) / float(size), (float(y) + 0.5f) / float(size));
            uint8_t* p = &texels[(size_t(y) * size_t(size) + size_t(x)) * 4];
            p[0] = Byte(t.r), p[1] = Byte(t.g), p[2] = Byte(t.b), p[3] = Byte(t.a);
        }
    return texels;
}

// A box filter down to the next level.
std::vector<uint8_t> HalfLevel(const std::vector<uint8_t>& level, int size) {
    const int half = std::max(1, size / 2);
    std::vector<uint8_t> out(size_t(half) * size_t(half) * 4);
    for (int y = 0; y < half; ++y)
        for (int x = 0; x < half; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        const int sx = std::min(size - 1, x * 2 + dx), sy = std::min(size - 1, y * 2 + dy);
                        sum += level[(size_t(sy) * size_t(size) + size_t(sx)) * 4 + size_t(c)];
                    }
                out[(size_t(y) * size_t(half) + size_t(x)) * 4 + size_t(c)] = uint8_t((sum + 2) / 4);
            }
    return out;
}

}  // namespace

int SurfaceTextureSet::levels() const {
    int n = 0;
    for (int s = size; s > 0; s /= 2) ++n;
    return n;
}

size_t SurfaceTextureSet::bytes() const {
    size_t total = 0;
    for (const auto& layer : layers)
        for (const auto& level : layer) total += level.size();
    return total;
}

SurfaceTextureSet MakeSurfaceTextures(int size) {
    SurfaceTextureSet set;
    set.size = size;
    for (const Pattern& pattern : kPatterns) {
        std::vector<std::vector<uint8_t>> chain{TopLevel(pattern, size)};
        for (int s = size; s > 1; s /= 2) chain.push_back(HalfLevel(chain.back(), s));
        set.layers.push_back(std::move(chain));
    }
    return set;
}

}  // namespace ls::desktop
