// Our ETC2 encoder against our decoder (which agrees with the GL driver's, see
// etc2_upload_test): each kind of block the textures hold comes back close to what went in.
#include "tools/etc2_encoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/sdl/etc2_decoder.h"

namespace ls::desktop {
namespace {

using Texels = std::vector<uint8_t>;  // RGBA, row by row

Texels Fill(int width, int height, const std::function<std::array<int, 4>(int x, int y)>& at) {
    Texels t(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto c = at(x, y);
            for (size_t k = 0; k < 4; ++k)
                t[(size_t(y) * size_t(width) + size_t(x)) * 4 + k] = uint8_t(c[k]);
        }
    return t;
}

// Root mean square error over the channels from `first` to `last`.
double Rms(const Texels& a, const Texels& b, int first, int last) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = 0; i < a.size(); i += 4)
        for (int c = first; c <= last; ++c, ++n)
            sum += std::pow(double(a[i + size_t(c)]) - b[i + size_t(c)], 2);
    return std::sqrt(sum / double(n));
}

struct BlockCase {
    const char* name;
    std::function<std::array<int, 4>(int x, int y)> texel;
    double colourRms, alphaRms;  // the most each may be off by
};

class Etc2EncoderTest : public ::testing::TestWithParam<BlockCase> {};

TEST_P(Etc2EncoderTest, BlockComesBackClose) {
    const BlockCase& c = GetParam();
    const Texels in = Fill(8, 8, c.texel);  // four blocks, so a case may span block edges
    for (const Etc2Format format : {Etc2Format::Rgb8, Etc2Format::Rgba8Eac}) {
        const std::vector<uint8_t> blocks = EncodeEtc2Image(format, 8, 8, in.data());
        ASSERT_EQ(blocks.size(), Etc2ImageBytes(format, 8, 8));
        const Texels out = DecodeEtc2Image(format, 8, 8, blocks.data());
        EXPECT_LE(Rms(in, out, 0, 2), c.colourRms)
            << (format == Etc2Format::Rgb8 ? "RGB8" : "RGBA8");
        if (format == Etc2Format::Rgba8Eac) {
            EXPECT_LE(Rms(in, out, 3, 3), c.alphaRms);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Etc2EncoderTest,
    ::testing::Values(
        // One colour: as near as 5 bits a channel and a step allow.
        BlockCase{"FlatGrey",
                  [](int, int) {
                      return std::array{128, 128, 128, 255};
                  },
                  1.0, 0},
        BlockCase{"FlatColour",
                  [](int, int) {
                      return std::array{201, 37, 90, 255};
                  },
                  3.0, 0},
        BlockCase{"Black",
                  [](int, int) {
                      return std::array{0, 0, 0, 255};
                  },
                  0, 0},
        BlockCase{"White",
                  [](int, int) {
                      return std::array{255, 255, 255, 255};
                  },
                  0, 0},
        // Asphalt-like grain around mid grey.
        BlockCase{"GreyGrain",
                  [](int x, int y) {
                      int v = 110 + (x * 37 + y * 91) % 29;
                      return std::array{v, v, v, 255};
                  },
                  4.0, 0},
        BlockCase{"GreyRamp",
                  [](int x, int y) {
                      int v = 60 + x * 12 + y * 4;
                      return std::array{v, v, v, 255};
                  },
                  4.0, 0},
        // Two colours side by side within a block (a far kerb's red and white): T and H blocks.
        BlockCase{"RedWhiteColumns",
                  [](int x, int) {
                      return x % 2 ? std::array{107, 18, 15, 255} : std::array{128, 128, 125, 255};
                  },
                  6.0, 0},
        BlockCase{"BlackWhiteHalves",
                  [](int x, int) {
                      return x % 4 < 2 ? std::array{0, 0, 0, 255} : std::array{255, 255, 255, 255};
                  },
                  1.0, 0},
        // Tinted, as sand and grass are.
        BlockCase{"WarmGrain",
                  [](int x, int y) {
                      int v = (x * 53 + y * 29) % 23;
                      return std::array{140 + v, 120 + v, 90 + v, 255};
                  },
                  5.0, 0},
        // The facade's glow mask: lit panes exactly, their blurred mips near.
        BlockCase{"LitPane",
                  [](int x, int y) {
                      return std::array{60, 63, 71, x > 1 && x < 6 && y > 2 ? 255 : 0};
                  },
                  2.0, 0},
        BlockCase{"AlphaRamp",
                  [](int x, int y) {
                      return std::array{90, 90, 90, x * 32 + y * 3};
                  },
                  1.0, 4.0},
        BlockCase{"AlphaSteps",
                  [](int x, int y) {
                      return std::array{90, 90, 90, (x + y) % 3 * 100};
                  },
                  1.0, 8.0}),
    [](const ::testing::TestParamInfo<BlockCase>& p) { return std::string(p.param.name); });

// A mip level smaller than a block, and one that ends part-way through a block, take whole
// blocks; the texels that are there come back.
TEST(Etc2Encoder, PartialBlocksAtTheEdge) {
    for (const int side : {1, 2, 6}) {
        const Texels in = Fill(side, side, [](int x, int y) {
            int v = 60 + x * 15 + y * 5;
            return std::array{v + 10, v, v - 10, 255 - x * 9};
        });
        const std::vector<uint8_t> blocks =
            EncodeEtc2Image(Etc2Format::Rgba8Eac, side, side, in.data());
        EXPECT_EQ(blocks.size(), size_t((side + 3) / 4) * size_t((side + 3) / 4) * 16) << side;
        EXPECT_LE(Rms(in, DecodeEtc2Image(Etc2Format::Rgba8Eac, side, side, blocks.data()), 0, 3),
                  6.0)
            << side;
    }
}

}  // namespace
}  // namespace ls::desktop
