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
    // A decoded picture larger than this box is scaled down to fit it, keeping its shape, so
    // it takes no more memory than it is drawn with. 0: no box on that side.
    int fitWidth = 0, fitHeight = 0;
};

// The decoded picture, or none with `error` saying why (not PNG or JPEG, corrupt, too large).
std::shared_ptr<const Picture> DecodeImage(std::span<const uint8_t> bytes, const ImageLimits& limits,
                                           std::string& error);

// `picture` scaled down by averaging to fit `width` × `height` (0: no limit on that side),
// keeping its shape; the picture itself when it already fits.
std::shared_ptr<const Picture> FitPicture(std::shared_ptr<const Picture> picture, int width, int height);

// A plain picture of one colour (placeholders).
std::shared_ptr<const Picture> BlankPicture(int width, int height, uint32_t rgba = 0xffffffff);

}  // namespace ls
