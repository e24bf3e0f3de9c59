#pragma once
// Decoded pixels: rows top-down, four bytes (red, green, blue, alpha) per pixel.
#include <cstdint>
#include <vector>

namespace ls {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

}  // namespace ls
