// The surface textures as the generator draws them, before it compresses them.
#include <gtest/gtest.h>

#include "tools/surface_textures.h"

namespace ls::desktop {
namespace {

const SurfaceTextureSet& Set() {
    static const SurfaceTextureSet set = MakeSurfaceTextures(64);  // small: the same patterns
    return set;
}

uint8_t At(const std::vector<uint8_t>& level, int size, int x, int y, int channel) {
    return level[(size_t(y) * size_t(size) + size_t(x)) * 4 + size_t(channel)];
}

TEST(SurfaceTextures, EveryLayerHasItsWholeMipChain) {
    const SurfaceTextureSet& set = Set();
    ASSERT_EQ(set.layers.size(), size_t(kSurfaceTextureCount));
    EXPECT_EQ(set.levels(), 7);  // 64 down to 1
    for (const auto& layer : set.layers) {
        ASSERT_EQ(layer.size(), size_t(set.levels()));
        for (int level = 0; level < set.levels(); ++level) {
            const size_t side = size_t(std::max(1, set.size >> level));
            EXPECT_EQ(layer[size_t(level)].size(), side * side * 4);
        }
    }
    // The full-size set the game ships stays far inside the phone's texture budget.
    const size_t shipped = set.bytes() * size_t(kSurfaceTextureSize / 64) * size_t(kSurfaceTextureSize / 64);
    EXPECT_LT(shipped, size_t(8) << 20);
}

// A pattern repeats across a road: its opposite edges must meet without a seam.
TEST(SurfaceTextures, LayersTileWithoutSeams) {
    const SurfaceTextureSet& set = Set();
    const int n = set.size;
    for (size_t l = 0; l < set.layers.size(); ++l) {
        const auto& top = set.layers[l][0];
        for (const bool alongU : {true, false}) {
            auto texel = [&](int i, int j, int c) { return int(alongU ? At(top, n, i, j, c) : At(top, n, j, i, c)); };
            double across = 0, wrap = 0;
            for (int j = 0; j < n; ++j)
                for (int c = 0; c < 3; ++c) {
                    across += std::abs(texel(n / 2, j, c) - texel(n / 2 - 1, j, c));
                    wrap += std::abs(texel(0, j, c) - texel(n - 1, j, c));
                }
            // The wrap is no rougher than a step inside the texture (some slack for joints and grids).
            EXPECT_LE(wrap, across * 2.5 + 64 * 3 * 6) << "layer " << l + 1 << (alongU ? " along u" : " along v");
        }
    }
}

// Lit windows are single windows of the emissive mask; every other pattern glows whole.
TEST(SurfaceTextures, OnlyTheFacadeMasksItsGlowToWindows) {
    const SurfaceTextureSet& set = Set();
    for (int t = 1; t <= kSurfaceTextureCount; ++t) {
        const auto& top = set.layers[size_t(t - 1)][0];
        int lit = 0, dark = 0;
        for (int y = 0; y < set.size; ++y)
            for (int x = 0; x < set.size; ++x) (At(top, set.size, x, y, 3) > 127 ? lit : dark)++;
        if (SurfaceTexture(t) == SurfaceTexture::Facade) {
            const int all = set.size * set.size;
            EXPECT_GT(lit, all / 20) << "some windows lit";
            EXPECT_LT(lit, all / 2) << "most of the face dark: walls, frames and unlit windows";
        } else {
            EXPECT_EQ(dark, 0) << "layer " << t;
        }
    }
}

// Detail around mid grey: a tinted part keeps its colour on average.
TEST(SurfaceTextures, PatternsAverageNearMidGrey) {
    const SurfaceTextureSet& set = Set();
    for (size_t l = 0; l < set.layers.size(); ++l) {
        const auto& last = set.layers[l].back();  // the 1 × 1 level: the whole layer's mean
        if (SurfaceTexture(l + 1) == SurfaceTexture::Facade || SurfaceTexture(l + 1) == SurfaceTexture::Kerb) continue;
        for (int c = 0; c < 3; ++c) {
            EXPECT_GT(last[size_t(c)], 100) << "layer " << l + 1;
            EXPECT_LT(last[size_t(c)], 150) << "layer " << l + 1;
        }
    }
}

}  // namespace
}  // namespace ls::desktop
