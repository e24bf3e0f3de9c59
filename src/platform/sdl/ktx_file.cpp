/*
 * Reads and writes textures in KTX 1.1 form, moving between one flat run of bytes and a
 * KtxTexture. Parsing works front to back: identifier, byte order mark, format words, shape words,
 * then the levels, each step relying on the bounds and values the earlier ones proved. One format
 * table serves both directions, so the writer fills in the same type, format and base words that
 * the parser demands. Failures travel as a false return with a message in the caller's error
 * string.
 */
#include "platform/sdl/ktx_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <sstream>

#include "platform/sdl/etc2_decoder.h"

namespace ls::desktop {

namespace {

constexpr uint8_t kIdentifier[12] = {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x31,
                                     0x31, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
// The order mark as this machine reads it: the first value when the file's words have this
// machine's byte order, the second when each word needs its bytes reversed.
constexpr uint32_t kSameOrder = 0x04030201, kSwappedOrder = 0x01020304;
constexpr int kMaxSide = 8192;

// The header's words after the identifier, in file order.
enum Word {
    // These values index the header array directly, so their order must match the file's. kWords
    // comes last and so equals the number of words, 13, which makes the header 12 + 13 * 4 = 64
    // bytes.
    kEndianness,
    kGlType,
    kGlTypeSize,
    kGlFormat,
    kGlInternalFormat,
    kGlBaseInternalFormat,
    kPixelWidth,
    kPixelHeight,
    kPixelDepth,
    kArrayElements,
    kFaces,
    kMipLevels,
    kKeyValueBytes,
    kWords
};
constexpr size_t kHeaderBytes = sizeof kIdentifier + kWords * 4;

uint32_t Swap(uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xff00) | ((v << 8) & 0xff0000) | (v << 24);
}

// Does no bounds check: the caller must know that four bytes exist from `at`. The copy avoids an
// unaligned read, since the span may start at any address.
uint32_t WordAt(std::span<const uint8_t> file, size_t at, bool swapped) {
    uint32_t v = 0;
    std::memcpy(&v, file.data() + at, 4);
    return swapped ? Swap(v) : v;
}

std::string Hex(uint32_t v) {
    std::ostringstream s;
    s << "0x" << std::hex << v;
    return s.str();
}

struct FormatRule {
    GLenum internalFormat;
    GLenum type, format, base;  // what the header must say beside it
    const char* name;
};
// The compressed formats carry zero for type and format, while RGBA8 names both. A format added
// here also needs a case in KtxLevelBytes, or its expected level size would be 0.
constexpr std::array<FormatRule, 3> kFormats{{
    {GL_COMPRESSED_RGB8_ETC2, 0, 0, GL_RGB, "ETC2 RGB8"},
    {GL_COMPRESSED_RGBA8_ETC2_EAC, 0, 0, GL_RGBA, "ETC2 RGBA8 with EAC alpha"},
    {GL_RGBA8, GL_UNSIGNED_BYTE, GL_RGBA, GL_RGBA, "RGBA8"},
}};

const FormatRule* RuleFor(GLenum internalFormat) {
    for (const FormatRule& rule : kFormats)
        if (rule.internalFormat == internalFormat) return &rule;
    return nullptr;
}

bool Fail(std::string& error, std::string what) {
    error = std::move(what);
    return false;
}

// The header's format words: a format we read, with the type, format and base it needs.
bool CheckFormat(const uint32_t* h, std::string& error) {
    const FormatRule* rule = RuleFor(h[kGlInternalFormat]);
    if (!rule)
        return Fail(
            error,
            "format " + Hex(h[kGlInternalFormat]) +
                " is not one the game reads (ETC2 RGB8, ETC2 RGBA8 with EAC alpha, or RGBA8)");
    // A type size of 1 means the picture data is made of single bytes, so ParseKtx can copy levels
    // unchanged even from a file whose words are swapped.
    if (h[kGlType] != rule->type || h[kGlFormat] != rule->format || h[kGlTypeSize] != 1)
        return Fail(error, std::string(rule->name) + " with glType " + Hex(h[kGlType]) +
                               ", glFormat " + Hex(h[kGlFormat]) + " and glTypeSize " +
                               std::to_string(h[kGlTypeSize]) + " does not hold together");
    if (h[kGlBaseInternalFormat] != rule->base)
        return Fail(error, std::string(rule->name) + " with base format " +
                               Hex(h[kGlBaseInternalFormat]) + " where it takes " +
                               Hex(rule->base));
    return true;
}

// The header's shape words: one 2D picture of a sane size with its whole chain stored.
bool CheckShape(const uint32_t* h, std::string& error) {
    if (h[kPixelDepth] != 0 || h[kArrayElements] != 0 || h[kFaces] != 1)
        return Fail(error, "not a single 2D picture (depth " + std::to_string(h[kPixelDepth]) +
                               ", array elements " + std::to_string(h[kArrayElements]) +
                               ", faces " + std::to_string(h[kFaces]) + ")");
    // The words are unsigned, so a huge value fails the upper limit instead of turning negative.
    // Past this check the casts to int keep their value.
    if (h[kPixelWidth] < 1 || h[kPixelWidth] > kMaxSide || h[kPixelHeight] < 1 ||
        h[kPixelHeight] > kMaxSide)
        return Fail(error, "a size of " + std::to_string(h[kPixelWidth]) + " x " +
                               std::to_string(h[kPixelHeight]) + " texels, outside 1 to " +
                               std::to_string(kMaxSide));
    // Needs the size check first, so the chain is counted from sides between 1 and 8192, which
    // gives 1 to 14 levels.
    const int chain = KtxFullChain(int(h[kPixelWidth]), int(h[kPixelHeight]));
    if (h[kMipLevels] != uint32_t(chain))
        return Fail(error, "holds " + std::to_string(h[kMipLevels]) + " mip levels where a " +
                               std::to_string(h[kPixelWidth]) + " x " +
                               std::to_string(h[kPixelHeight]) + " picture has " +
                               std::to_string(chain) + " down to 1 x 1");
    return true;
}

}  // namespace

size_t KtxLevelBytes(GLenum internalFormat, int width, int height) {
    switch (internalFormat) {
        case GL_COMPRESSED_RGB8_ETC2:
            return Etc2ImageBytes(Etc2Format::Rgb8, width, height);
        case GL_COMPRESSED_RGBA8_ETC2_EAC:
            return Etc2ImageBytes(Etc2Format::Rgba8Eac, width, height);
        case GL_RGBA8:
            // Widened before multiplying, so the product is not limited to int's range.
            return size_t(width) * size_t(height) * 4;
        default:
            return 0;
    }
}

int KtxFullChain(int width, int height) {
    int levels = 1;
    // Only the longer side counts, halved with rounding down as ParseKtx's shifts do: 5 x 3 goes
    // 5, 2, 1, so three levels.
    for (int side = std::max(width, height); side > 1; side /= 2) ++levels;
    return levels;
}

size_t KtxTexture::bytes() const {
    size_t total = 0;
    for (const auto& level : levels) total += level.size();
    return total;
}

bool ParseKtx(std::span<const uint8_t> file, KtxTexture& texture, std::string& error) {
    if (file.size() < kHeaderBytes)
        return Fail(error, "cut short in its header (" + std::to_string(file.size()) + " bytes)");
    if (std::memcmp(file.data(), kIdentifier, sizeof kIdentifier) != 0)
        return Fail(error, "not a KTX 1.1 file");
    // Read unswapped, because this word decides whether the others need swapping.
    const uint32_t order = WordAt(file, sizeof kIdentifier, false);
    if (order != kSameOrder && order != kSwappedOrder)
        return Fail(error, "an unknown byte order mark " + Hex(order));
    const bool swapped = order == kSwappedOrder;  // a big-endian file: its words turned round
    uint32_t h[kWords];
    for (size_t w = 0; w < kWords; ++w) h[w] = WordAt(file, sizeof kIdentifier + w * 4, swapped);
    if (!CheckFormat(h, error) || !CheckShape(h, error)) return false;
    // The subtraction cannot wrap, as the file is known to hold a whole header. A 100-byte file
    // leaves room for at most 36 bytes here. The data itself is skipped unread.
    if (h[kKeyValueBytes] % 4 != 0 || h[kKeyValueBytes] > file.size() - kHeaderBytes)
        return Fail(error, "key/value data of " + std::to_string(h[kKeyValueBytes]) +
                               " bytes that " +
                               (h[kKeyValueBytes] % 4 != 0 ? "is not padded to 4 bytes"
                                                           : "runs past the file's end"));

    // Built aside and moved out only at the end, so a failed parse leaves the caller's texture as
    // it was.
    KtxTexture read;
    read.internalFormat = GLenum(h[kGlInternalFormat]);
    read.width = int(h[kPixelWidth]);
    read.height = int(h[kPixelHeight]);
    size_t at = kHeaderBytes + h[kKeyValueBytes];
    for (int level = 0; level < int(h[kMipLevels]); ++level) {
        // The shorter side reaches zero first and is held at 1: 8 x 2 gives 4 x 1, 2 x 1, 1 x 1.
        const int w = std::max(1, read.width >> level), ht = std::max(1, read.height >> level);
        const size_t expected = KtxLevelBytes(read.internalFormat, w, ht);
        const std::string which = "level " + std::to_string(level) + " (" + std::to_string(w) +
                                  " x " + std::to_string(ht) + ")";
        if (file.size() - at < 4) return Fail(error, "cut short before " + which);
        const uint32_t size = WordAt(file, at, swapped);
        at += 4;
        if (size != expected)
            return Fail(error, which + " says " + std::to_string(size) + " bytes where it takes " +
                                   std::to_string(expected));
        // Compares with what remains rather than adding to `at`, and comes before the copy, so a
        // level is allocated only once its bytes are known to be there.
        if (file.size() - at < size)
            return Fail(error, "cut short in " + which + ": " + std::to_string(file.size() - at) +
                                   " of " + std::to_string(size) + " bytes");
        read.levels.emplace_back(file.begin() + std::ptrdiff_t(at),
                                 file.begin() + std::ptrdiff_t(at + size));
        at += (size + 3) / 4 * 4;  // each level padded to 4 bytes
    }
    if (at < file.size())
        return Fail(error, std::to_string(file.size() - at) + " stray bytes after its last level");
    texture = std::move(read);
    return true;
}

std::vector<uint8_t> WriteKtx(const KtxTexture& texture) {
    // An unlisted format still gets written, with zero type, format and base words, but ParseKtx
    // rejects the result.
    const FormatRule* rule = RuleFor(texture.internalFormat);
    // Words not set below stay zero: depth, array elements and key/value bytes, as a plain 2D
    // picture needs.
    uint32_t h[kWords]{};
    h[kEndianness] = kSameOrder;
    h[kGlType] = rule ? rule->type : 0;
    h[kGlTypeSize] = 1;
    h[kGlFormat] = rule ? rule->format : 0;
    h[kGlInternalFormat] = texture.internalFormat;
    h[kGlBaseInternalFormat] = rule ? rule->base : 0;
    h[kPixelWidth] = uint32_t(texture.width);
    h[kPixelHeight] = uint32_t(texture.height);
    h[kFaces] = 1;
    h[kMipLevels] = uint32_t(texture.levels.size());
    std::vector<uint8_t> out(kIdentifier, kIdentifier + sizeof kIdentifier);
    auto put = [&out](uint32_t v) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&v);
        out.insert(out.end(), p, p + 4);
    };
    for (uint32_t w : h) put(w);
    for (const auto& level : texture.levels) {
        // Records the size without padding, which is what the parser compares with KtxLevelBytes.
        put(uint32_t(level.size()));
        out.insert(out.end(), level.begin(), level.end());
        // Rounding the whole output's length pads just this level, because everything before it
        // already ends on a multiple of four. A 6-byte level would gain two zero bytes.
        out.resize((out.size() + 3) / 4 * 4, 0);
    }
    return out;
}

}  // namespace ls::desktop
