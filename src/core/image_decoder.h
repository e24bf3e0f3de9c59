#pragma once
// PNG and JPEG decoding for downloaded banner pictures, with limits on what a file may claim.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "core/picture.h"

namespace ls {

struct ImageLimits {
    int maxSide = 4096;  // pixels, each of width and height
};

// The decoded picture, or none with `error` saying why (not PNG or JPEG, corrupt, too large).
std::shared_ptr<const Picture> DecodeImage(std::span<const uint8_t> bytes, const ImageLimits& limits,
                                           std::string& error);

// A plain picture of one colour (placeholders).
std::shared_ptr<const Picture> BlankPicture(int width, int height, uint32_t rgba = 0xffffffff);

}  // namespace ls
