#pragma once
// Small encoded pictures for download and cache tests.
#include <cstdint>
#include <string>
#include <vector>

namespace ls::test {

// A PNG of one colour (0xRRGGBBAA).
std::vector<uint8_t> SolidPng(int width, int height, uint32_t rgba);
// A PNG of random pixels, which hardly compresses (about width × height × 4 bytes).
std::vector<uint8_t> NoisePng(int width, int height, uint32_t seed);
// A PNG whose header claims `width` × `height` pixels, with no image data behind it.
std::vector<uint8_t> PngHeaderClaiming(uint32_t width, uint32_t height);
inline std::string AsString(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace ls::test
