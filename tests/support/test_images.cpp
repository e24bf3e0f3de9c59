/*
 * Builds PNG bytes in memory, with no files involved. The two picture makers fill a buffer of four
 * bytes per pixel, row after row without padding, and pass it to one shared encoder, which gathers
 * the output of stb_image_write through a callback. The header-only picture is put together byte
 * by byte instead, so a huge claimed size costs no pixel memory.
 */
#include "support/test_images.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace ls::test {

namespace {
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& pixels);
}  // namespace

std::vector<uint8_t> SolidPng(int width, int height, uint32_t rgba) {
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = static_cast<uint8_t>(rgba >> 24);
        pixels[i + 1] = static_cast<uint8_t>(rgba >> 16);
        pixels[i + 2] = static_cast<uint8_t>(rgba >> 8);
        pixels[i + 3] = static_cast<uint8_t>(rgba);
    }
    return EncodePng(width, height, pixels);
}

std::vector<uint8_t> NoisePng(int width, int height, uint32_t seed) {
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    // Xorshift stays at zero once its state is zero, so the low bit is forced on. Seeds 4 and 5
    // therefore give the same picture.
    uint32_t x = seed | 1;
    for (uint8_t& p : pixels) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        p = static_cast<uint8_t>(x);
    }
    return EncodePng(width, height, pixels);
}

namespace {
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& pixels) {
    std::vector<uint8_t> out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* bytes = static_cast<std::vector<uint8_t>*>(context);
            const auto* p = static_cast<const uint8_t*>(data);
            bytes->insert(bytes->end(), p, p + size);
        },
        &out, width, height, 4, pixels.data(), width * 4);
    return out;
}
}  // namespace

std::vector<uint8_t> PngHeaderClaiming(uint32_t width, uint32_t height) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // PNG stores its integers with the high byte first: a width of 300 (0x012C) goes out as 0, 0,
    // 1, 44.
    for (uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
    for (uint8_t b : {8, 6, 0, 0, 0}) out.push_back(b);  // 8-bit RGBA, no interlace
    for (int i = 0; i < 4; ++i) out.push_back(0);         // CRC, not checked by the decoder
    return out;
}

}  // namespace ls::test
