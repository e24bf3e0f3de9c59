#pragma once
// Our ETC2 encoder for the generated textures: RGB in the individual and differential block
// modes (each half of a block a base colour and a table of steps), or T and H where a block
// holds two colours apart; alpha as EAC blocks. It searches each block for the least squared error,
// so the same picture gives the same bytes on every run and CPU.
#include <cstdint>
#include <vector>

#include "platform/sdl/etc2_decoder.h"

namespace ls::desktop {

// 16 RGBA texels of a 4 × 4 block, row by row, into an 8-byte RGB block.
void EncodeEtc2RgbBlock(const uint8_t* rgba, uint8_t* block);
// The alpha of those texels into an 8-byte EAC block.
void EncodeEacAlphaBlock(const uint8_t* rgba, uint8_t* block);

// A `width` × `height` RGBA picture (rows tightly packed) into Etc2ImageBytes of blocks; a
// partial block at an edge repeats the edge's texels.
std::vector<uint8_t> EncodeEtc2Image(Etc2Format format, int width, int height, const uint8_t* rgba);

}  // namespace ls::desktop
