#pragma once
// Uploads an RGBA picture with its whole chain of smaller levels, each made here by averaging
// blocks of four texels: the driver's own mipmap generation can cost a software renderer a
// tenth of a second of shader compiling, on the first picture of a run.
#include <GLES3/gl3.h>

#include <cstdint>

namespace ls::desktop {

// Into the texture bound to GL_TEXTURE_2D: level 0 from `rgba` (`width` × `height`, rows
// tightly packed), then every level down to 1 × 1.
void UploadMipChain(int width, int height, const uint8_t* rgba);

}  // namespace ls::desktop
