/*
 * Turns a GhostFile into one flat block of bytes and back. Encoding writes a fixed 32-byte header,
 * the path and a closing CRC-32 in that order. Decoding reads the same fields at fixed offsets, so
 * the two functions have to change together. It checks size, mark, version, length, checksum and
 * ride type before it fills a GhostFile, and the first check that fails sets the error text.
 */
#include "ride/ghost_file.h"

#include <array>
#include <cstring>

namespace ls {

namespace {

constexpr char kGhostMagic[4] = {'L', 'S', 'G', 'H'};
// Mark 4, version 2, ride type 1, bike 1, index 4, step 4, samples 4, best 8 and path length 4 add
// up to 32.
constexpr size_t kHeaderBytes = 32;
constexpr size_t kCrcBytes = 4;

void Put(std::vector<uint8_t>& out, uint64_t v, int bytes) {
    for (int b = 0; b < bytes; ++b) out.push_back(static_cast<uint8_t>(v >> (8 * b)));
}

// Does no bounds check: the caller must know that `at + bytes` lies inside `in`.
uint64_t Get(std::span<const uint8_t> in, size_t at, int bytes) {
    uint64_t v = 0;
    for (int b = 0; b < bytes; ++b)
        v |= static_cast<uint64_t>(in[at + static_cast<size_t>(b)]) << (8 * b);
    return v;
}

std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[n] = c;
    }
    return t;
}

}  // namespace

uint32_t Crc32(std::span<const uint8_t> bytes) {
    static const std::array<uint32_t, 256> table = MakeCrcTable();
    uint32_t c = 0xFFFFFFFFu;
    for (uint8_t b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::vector<uint8_t> EncodeGhostFile(const GhostFile& g) {
    std::vector<uint8_t> out;
    out.reserve(kHeaderBytes + g.path.size() + kCrcBytes);
    for (char c : kGhostMagic) out.push_back(static_cast<uint8_t>(c));
    Put(out, GhostFile::kVersion, 2);
    Put(out, static_cast<uint8_t>(g.kind.type), 1);
    Put(out, static_cast<uint8_t>(g.bike), 1);
    Put(out, static_cast<uint32_t>(g.kind.index), 4);
    Put(out, g.stepMicros, 4);
    Put(out, g.samples, 4);
    uint64_t best = 0;
    // Copies the bit pattern, so the record comes back exactly, without rounding.
    std::memcpy(&best, &g.best, sizeof best);
    Put(out, best, 8);
    Put(out, static_cast<uint32_t>(g.path.size()), 4);
    out.insert(out.end(), g.path.begin(), g.path.end());
    // The sum is taken before Put appends it, so it covers header and path but not itself.
    Put(out, Crc32(out), 4);
    return out;
}

std::optional<GhostFile> DecodeGhostFile(std::span<const uint8_t> in, std::string& error) {
    if (in.size() < kHeaderBytes + kCrcBytes) {
        error = "too short for a ghost (" + std::to_string(in.size()) + " bytes)";
        return std::nullopt;
    }
    if (std::memcmp(in.data(), kGhostMagic, sizeof kGhostMagic) != 0) {
        error = "not a ghost file";
        return std::nullopt;
    }
    const auto version = static_cast<uint16_t>(Get(in, 4, 2));
    if (version != GhostFile::kVersion) {
        error = "ghost format " + std::to_string(version) + ", not " +
                std::to_string(GhostFile::kVersion);
        return std::nullopt;
    }
    const uint64_t pathBytes = Get(in, 28, 4);
    // The size check above keeps this subtraction from wrapping. A 132-byte file must state a path
    // of exactly 96 bytes.
    if (pathBytes != in.size() - kHeaderBytes - kCrcBytes) {
        error = "its length does not match its path";
        return std::nullopt;
    }
    const size_t end = kHeaderBytes + static_cast<size_t>(pathBytes);
    if (Crc32(in.first(end)) != static_cast<uint32_t>(Get(in, end, 4))) {
        error = "its checksum does not match";
        return std::nullopt;
    }
    const auto type = static_cast<uint8_t>(Get(in, 6, 1));
    if (type > static_cast<uint8_t>(RideKind::Type::TimeTrial)) {
        error = "an unknown ride kind";
        return std::nullopt;
    }
    GhostFile g;
    g.kind.type = static_cast<RideKind::Type>(type);
    g.bike = static_cast<int>(Get(in, 7, 1));
    // Goes through int32_t so that a negative index survives: -1 is stored as 0xFFFFFFFF and reads
    // back as -1.
    g.kind.index = static_cast<int>(static_cast<int32_t>(Get(in, 8, 4)));
    g.stepMicros = static_cast<uint32_t>(Get(in, 12, 4));
    g.samples = static_cast<uint32_t>(Get(in, 16, 4));
    const uint64_t best = Get(in, 20, 8);
    std::memcpy(&g.best, &best, sizeof best);
    g.path.assign(in.begin() + kHeaderBytes, in.begin() + static_cast<std::ptrdiff_t>(end));
    return g;
}

}  // namespace ls
