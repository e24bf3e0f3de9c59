#pragma once
// KTX 1.1 texture files: the header GL needs to make the texture, then every mip level's
// bytes as glCompressedTexImage2D (or glTexImage2D) takes them. We read single 2D pictures
// with their whole mip chain stored, in ETC2 RGB8, ETC2 RGBA8 with EAC alpha, or plain RGBA8.
#include <GLES3/gl3.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ls::desktop {

struct KtxTexture {
    GLenum internalFormat = 0;  // GL_COMPRESSED_RGB8_ETC2, GL_COMPRESSED_RGBA8_ETC2_EAC or GL_RGBA8
    int width = 0, height = 0;  // texels of level 0
    std::vector<std::vector<uint8_t>> levels;  // level 0 first, down to 1 × 1

    bool compressed() const { return internalFormat != GL_RGBA8; }
    size_t bytes() const;  // of every level
};

// Bytes of one `width` × `height` level in `internalFormat`; 0 for a format we do not read.
size_t KtxLevelBytes(GLenum internalFormat, int width, int height);
// Levels of a whole chain from `width` × `height` down to 1 × 1.
int KtxFullChain(int width, int height);

// Parses a whole file; false with `error` saying what is wrong (cut short, not KTX, a format
// or shape we do not read, a level of the wrong size, a chain that stops early).
bool ParseKtx(std::span<const uint8_t> file, KtxTexture& texture, std::string& error);
// The file of a texture whose levels hold the bytes KtxLevelBytes gives (little-endian, no
// key/value data).
std::vector<uint8_t> WriteKtx(const KtxTexture& texture);

}  // namespace ls::desktop
