// KTX 1.1 files: what we write reads back, a big-endian file reads the same, and each kind of
// damage is refused with a message that says what is wrong.
#include "platform/sdl/ktx_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace ls::desktop {
namespace {

// Byte offsets of the header's words.
constexpr size_t kFormatAt = 12 + 16, kBaseAt = 12 + 20, kTypeAt = 12 + 4, kWidthAt = 12 + 24,
                 kArrayAt = 12 + 36, kFacesAt = 12 + 40, kLevelsAt = 12 + 44, kKeyValueAt = 12 + 48,
                 kFirstLevelAt = 64;

// A 16 x 16 ETC2 RGBA picture with its five levels, each byte telling where it sits.
KtxTexture SmallTexture() {
    KtxTexture t;
    t.internalFormat = GL_COMPRESSED_RGBA8_ETC2_EAC;
    t.width = t.height = 16;
    // The full chain of a 16 x 16 picture has five levels, with sides 16, 8, 4, 2 and 1.
    for (int level = 0; level < KtxFullChain(16, 16); ++level) {
        const int side = std::max(1, 16 >> level);
        // The format stores each 4 x 4 block in 16 bytes, so the levels take 256, 64, 16, 16 and
        // 16 bytes; the two smallest still fill a whole block.
        std::vector<uint8_t> bytes(KtxLevelBytes(t.internalFormat, side, side));
        // The value wraps at 256. Levels start at 0, 37, 74, 111 and 148, so levels read in the
        // wrong order or from a shifted place do not compare equal.
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(level * 37 + int(i));
        t.levels.push_back(std::move(bytes));
    }
    return t;
}

// Overwrites four bytes in this machine's byte order. The file is not grown, so all four must
// already be there.
void Put(std::vector<uint8_t>& file, size_t at, uint32_t v) { std::memcpy(&file[at], &v, 4); }
uint32_t Get(const std::vector<uint8_t>& file, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, &file[at], 4);
    return v;
}
// Where level `n`'s size word sits in the small texture's file.
size_t LevelAt(int n) {
    // Each level is a 4-byte size word followed by its bytes, so the words sit at 64, 324, 392,
    // 412 and 432. This holds only for a file without key/value data, which would push the levels
    // back.
    size_t at = kFirstLevelAt;
    const KtxTexture t = SmallTexture();
    for (int i = 0; i < n; ++i) at += 4 + t.levels[size_t(i)].size();
    return at;
}

TEST(KtxFile, WhatWeWriteReadsBack) {
    const KtxTexture written = SmallTexture();
    const std::vector<uint8_t> file = WriteKtx(written);
    KtxTexture read;
    std::string error;
    ASSERT_TRUE(ParseKtx(file, read, error)) << error;
    EXPECT_EQ(read.internalFormat, written.internalFormat);
    EXPECT_EQ(read.width, 16);
    EXPECT_EQ(read.height, 16);
    EXPECT_EQ(read.levels, written.levels);
}

// A file from a big-endian machine, and one with key/value data, hold the same picture.
TEST(KtxFile, ReadsEitherByteOrderAndSkipsKeyValueData) {
    const KtxTexture written = SmallTexture();
    std::vector<uint8_t> swapped = WriteKtx(written);
    // Reverses one 32-bit word in place, as a machine of the other byte order would have stored
    // it.
    auto turn = [&](size_t at) {
        std::reverse(swapped.begin() + std::ptrdiff_t(at),
                     swapped.begin() + std::ptrdiff_t(at + 4));
    };
    // Starts at 12 because the identifier before it is a plain run of bytes with no byte order;
    // the 13 header words after it are all turned.
    for (size_t at = 12; at < kFirstLevelAt; at += 4) turn(at);
    // The size words are turned too, but the picture's bytes are not, since the compressed blocks
    // are the same in either order. The offsets come from a fresh texture and not from the swapped
    // file, so turning one word does not upset the next.
    for (int level = 0; level < 5; ++level) turn(LevelAt(level));

    std::vector<uint8_t> annotated = WriteKtx(written);
    const char pair[] = "KTXorientation\0S=r,T=d";  // 23 bytes with its end, padded to 24
    // A size word and the padded pair. The zero fill supplies the one byte of padding.
    std::vector<uint8_t> keyValue(4 + 24, 0);
    // The pair's own size is 23 and leaves the padding out, while the header's total of 28 set
    // below counts both the padding and this word.
    const uint32_t pairBytes = sizeof pair;
    std::memcpy(keyValue.data(), &pairBytes, 4);
    std::memcpy(keyValue.data() + 4, pair, sizeof pair);
    // Key/value data goes between the header and level 0. Without the new total in the header, a
    // reader would take the pair's size word for that of level 0.
    annotated.insert(annotated.begin() + kFirstLevelAt, keyValue.begin(), keyValue.end());
    Put(annotated, kKeyValueAt, uint32_t(keyValue.size()));

    for (const auto* file : {&swapped, &annotated}) {
        KtxTexture read;
        std::string error;
        ASSERT_TRUE(ParseKtx(*file, read, error)) << error;
        EXPECT_EQ(read.levels, written.levels);
    }
}

// One way to spoil a good file: the name becomes part of the test's name, so it must hold only
// letters, digits or underscores, and the damage edits the file in place.
struct DamageCase {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    // A part of the message, found anywhere within it, so a case can give just the words that
    // matter.
    const char* says;
};

class KtxDamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(KtxDamageTest, IsRefusedSayingWhatIsWrong) {
    // Each case starts from its own fresh file, so no damage carries over to another.
    std::vector<uint8_t> file = WriteKtx(SmallTexture());
    GetParam().damage(file);
    KtxTexture read;
    // A marker to show that a refusal leaves the caller's texture alone, even where the fault lies
    // in a late level and the earlier ones were sound.
    read.width = 99;  // left as it was
    std::string error;
    EXPECT_FALSE(ParseKtx(file, read, error));
    EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
    EXPECT_EQ(read.width, 99);
    EXPECT_TRUE(read.levels.empty());
}

// Keeps the first bytes of the file; a size beyond its end would lengthen it with zeros instead.
void CutTo(std::vector<uint8_t>& file, size_t size) { file.resize(size); }

// The numbers in the messages follow from the small texture. Level 1 takes 64 bytes, so adding 16
// makes it say 80; cutting at level 2's word plus 4 and 10 leaves 406 bytes, with 10 of that
// level's 16. A width of 32 needs six levels (32, 16, 8, 4, 2, 1) where the file holds five.
INSTANTIATE_TEST_SUITE_P(
    Table, KtxDamageTest,
    ::testing::Values(
        DamageCase{"Empty", [](auto& f) { f.clear(); }, "cut short in its header (0 bytes)"},
        DamageCase{"CutInHeader", [](auto& f) { CutTo(f, 40); },
                   "cut short in its header (40 bytes)"},
        DamageCase{"NotKtx", [](auto& f) { f[1] = 'P'; }, "not a KTX 1.1 file"},
        DamageCase{"Ktx2", [](auto& f) { f[5] = '2', f[6] = '0'; }, "not a KTX 1.1 file"},
        DamageCase{"ByteOrderMark", [](auto& f) { Put(f, 12, 0x12345678); },
                   "unknown byte order mark 0x12345678"},
        DamageCase{"FormatWeDoNotRead", [](auto& f) { Put(f, kFormatAt, 0x8D64); },  // ETC1
                   "format 0x8d64 is not one the game reads"},
        DamageCase{"CompressedWithAType", [](auto& f) { Put(f, kTypeAt, GL_UNSIGNED_BYTE); },
                   "ETC2 RGBA8 with EAC alpha with glType 0x1401"},
        DamageCase{"BaseFormat", [](auto& f) { Put(f, kBaseAt, GL_RGB); },
                   "ETC2 RGBA8 with EAC alpha with base format 0x1907 where it takes 0x1908"},
        DamageCase{"ArrayTexture", [](auto& f) { Put(f, kArrayAt, 2); },
                   "not a single 2D picture (depth 0, array elements 2, faces 1)"},
        DamageCase{"CubeMap", [](auto& f) { Put(f, kFacesAt, 6); },
                   "not a single 2D picture (depth 0, array elements 0, faces 6)"},
        DamageCase{"NoWidth", [](auto& f) { Put(f, kWidthAt, 0); },
                   "a size of 0 x 16 texels, outside 1 to 8192"},
        DamageCase{"Huge", [](auto& f) { Put(f, kWidthAt, 1u << 20); }, "outside 1 to 8192"},
        DamageCase{"NoMipsStored", [](auto& f) { Put(f, kLevelsAt, 0); },
                   "holds 0 mip levels where a 16 x 16 picture has 5 down to 1 x 1"},
        DamageCase{"ChainStopsEarly",
                   [](auto& f) {
                       // The count and the length are changed together: cut to 412 bytes, the file
                       // holds exactly the three levels it claims, so the short chain is its one
                       // fault and no stray bytes are left over.
                       Put(f, kLevelsAt, 3);
                       CutTo(f, LevelAt(3));
                   },
                   "holds 3 mip levels where a 16 x 16 picture has 5"},
        DamageCase{"ChainTooLong", [](auto& f) { Put(f, kLevelsAt, 6); },
                   "holds 6 mip levels where"},
        DamageCase{"WidthOfAnotherChain", [](auto& f) { Put(f, kWidthAt, 32); },
                   "holds 5 mip levels where a 32 x 16 picture has 6"},
        DamageCase{"LevelOfTheWrongSize",
                   [](auto& f) { Put(f, LevelAt(1), Get(f, LevelAt(1)) + 16); },
                   "level 1 (8 x 8) says 80 bytes where it takes 64"},
        DamageCase{"CutInALevel", [](auto& f) { CutTo(f, LevelAt(2) + 4 + 10); },
                   "cut short in level 2 (4 x 4): 10 of 16 bytes"},
        DamageCase{"CutBeforeALevel", [](auto& f) { CutTo(f, LevelAt(3)); },
                   "cut short before level 3 (2 x 2)"},
        DamageCase{"StrayBytesAfter", [](auto& f) { f.insert(f.end(), 8, 0); },
                   "8 stray bytes after its last level"},
        DamageCase{"KeyValueRunsOff", [](auto& f) { Put(f, kKeyValueAt, 1u << 30); },
                   "key/value data of 1073741824 bytes that runs past the file's end"},
        DamageCase{"KeyValueUnpadded", [](auto& f) { Put(f, kKeyValueAt, 6); },
                   "is not padded to 4 bytes"}),
    [](const ::testing::TestParamInfo<DamageCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace ls::desktop
