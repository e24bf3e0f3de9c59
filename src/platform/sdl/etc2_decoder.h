#pragma once
// Decodes ETC2 pictures to RGBA8: the RGB8 blocks (individual, differential, T, H and planar
// modes) and the RGBA8 blocks with their EAC alpha. The renderer uses it where a GPU holds
// plain texels better than compressed ones, and the texture tests use it as their reference.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ls::desktop {

enum class Etc2Format { Rgb8, Rgba8Eac };

// Bytes of one 4 × 4 block.
constexpr size_t Etc2BlockBytes(Etc2Format format) { return format == Etc2Format::Rgb8 ? 8 : 16; }
// Bytes of a `width` × `height` picture: whole blocks, a partial one at an edge counted whole.
size_t Etc2ImageBytes(Etc2Format format, int width, int height);

// One 8-byte RGB block into 16 texels, row by row (x fastest), 4 bytes each; alpha set to 255.
void DecodeEtc2RgbBlock(const uint8_t* block, uint8_t* rgba);
// One 8-byte EAC alpha block into the alpha bytes of 16 texels laid out as above.
void DecodeEacAlphaBlock(const uint8_t* block, uint8_t* rgba);

// A whole picture (`data` holds Etc2ImageBytes of it) into `width` × `height` RGBA texels,
// rows tightly packed.
std::vector<uint8_t> DecodeEtc2Image(Etc2Format format, int width, int height, const uint8_t* data);

}  // namespace ls::desktop
