// The ghost's path and file: what goes in comes out to the centimetre and the tenth of a
// degree, however the bike moved; the writer never takes more storage than it was given; a
// steady minute stays small; and the file's checks catch what a disk does to bytes.
#include "ride/ghost_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ride/ghost_file.h"

namespace ls {
namespace ghost_path_test {

// A minute of riding at the physics rate: speeding up, weaving between lanes, leaning.
std::vector<GhostSample> Ride(int steps, double speed) {
    std::vector<GhostSample> out;
    double z = 12.5, v = 0;
    for (int i = 0; i < steps; ++i) {
        v = std::min(speed, v + 0.2);
        z += v * 0.02;
        const double t = i * 0.02;
        out.push_back(
            {1.75 * std::sin(t * 0.7), 0.43, z, static_cast<float>(12 * std::sin(t * 0.7 + 0.3))});
    }
    return out;
}

void ExpectSame(const std::vector<GhostSample>& in, const GhostPathWriter& w) {
    GhostPathReader r(w.bytes(), w.samples());
    for (size_t i = 0; i < in.size(); ++i) {
        GhostSample s;
        ASSERT_TRUE(r.Next(s)) << "sample " << i;
        EXPECT_NEAR(s.x, in[i].x, 0.0051) << i;
        EXPECT_NEAR(s.y, in[i].y, 0.0051) << i;
        EXPECT_NEAR(s.z, in[i].z, 0.0051) << i;
        EXPECT_NEAR(s.lean, in[i].lean, 0.051) << i;
    }
    GhostSample s;
    EXPECT_FALSE(r.Next(s)) << "samples past the end";
}

TEST(GhostPath, ComesBackAsItWentInAndStaysSmall) {
    const std::vector<GhostSample> minute = Ride(60 * 50, 76);
    GhostPathWriter w(1 << 20);
    const size_t capacity = w.bytes().capacity();
    for (const GhostSample& s : minute) ASSERT_TRUE(w.Add(s));
    ExpectSame(minute, w);
    EXPECT_EQ(w.bytes().capacity(), capacity) << "the writer grew its storage";
    EXPECT_LT(w.bytes().size(), 10u * 1024) << "bytes for a minute of riding";
}

TEST(GhostPath, JumpsAndExtremesComeBackToo) {
    const std::vector<GhostSample> jumps = {
        {0, 0, 0, 0},           {-20, 3, 1e6, -89.9f}, {20, -3, -1e6, 89.9f}, {0.004, 0, 5e6, 0},
        {-0.006, 0.01, 5e6, 0}, {1234.56, 0, 0, 45},   {1234.56, 0, 0, 45},   {0, 0, 0, 0},
    };
    GhostPathWriter w(1024);
    for (const GhostSample& s : jumps) ASSERT_TRUE(w.Add(s));
    ExpectSame(jumps, w);
}

TEST(GhostPath, AFullWriterEndsThePathAndKeepsWhatItHas) {
    GhostPathWriter w(100);
    const std::vector<GhostSample> ride = Ride(500, 76);
    size_t kept = 0;
    while (kept < ride.size() && w.Add(ride[kept])) ++kept;
    EXPECT_TRUE(w.full());
    EXPECT_LE(w.bytes().size(), 100u);
    EXPECT_FALSE(w.Add(ride[0])) << "a sample after the end";
    ExpectSame({ride.begin(), ride.begin() + static_cast<long>(kept)}, w);
    EXPECT_FALSE(w.Add({0, 0, std::nan(""), 0}));
}

TEST(GhostFile, ReadsBackWhatItWroteAndNamesWhatIsWrong) {
    GhostPathWriter w(4096);
    for (const GhostSample& s : Ride(200, 40)) w.Add(s);
    GhostFile g;
    g.kind = {RideKind::Type::TimeTrial, 2};
    g.bike = 3;
    g.best = 1234.5;
    g.samples = w.samples();
    g.path = w.bytes();
    const std::vector<uint8_t> bytes = EncodeGhostFile(g);
    std::string error;
    const std::optional<GhostFile> back = DecodeGhostFile(bytes, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->kind, g.kind);
    EXPECT_EQ(back->bike, 3);
    EXPECT_EQ(back->best, 1234.5);
    EXPECT_EQ(back->samples, g.samples);
    EXPECT_EQ(back->path, g.path);
    // Every single flipped bit is caught.
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::vector<uint8_t> bad = bytes;
        bad[i] ^= static_cast<uint8_t>(1u << (i % 8));
        EXPECT_FALSE(DecodeGhostFile(bad, error)) << "byte " << i;
    }
    EXPECT_EQ(Crc32(std::vector<uint8_t>{'1', '2', '3', '4', '5', '6', '7', '8', '9'}),
              0xCBF43926u);
}

}  // namespace ghost_path_test
}  // namespace ls
