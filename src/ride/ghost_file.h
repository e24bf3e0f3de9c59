#pragma once
// The record ride's path on disk, a file of ours: "LSGH", a format version, the ride kind it
// belongs to, the bike, the physics step and the record it rode, the path's samples, and a
// CRC-32 of everything before it. Little-endian throughout.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "world/ride_kind.h"

namespace ls {

struct GhostFile {
    static constexpr uint16_t kVersion = 1;

    RideKind kind;
    int bike = 0;
    uint32_t stepMicros = 20000;  // the physics step the samples were taken at
    double best = 0;              // the record this path rode: metres, or seconds for a stage
    uint32_t samples = 0;
    std::vector<uint8_t> path;  // GhostPathWriter's bytes
};

std::vector<uint8_t> EncodeGhostFile(const GhostFile& ghost);
// The file, or none with the reason in `error`: too short, not ours, another version, a
// checksum that does not match, a path longer than the file.
std::optional<GhostFile> DecodeGhostFile(std::span<const uint8_t> bytes, std::string& error);

// CRC-32 (the polynomial of zip and PNG).
uint32_t Crc32(std::span<const uint8_t> bytes);

}  // namespace ls
