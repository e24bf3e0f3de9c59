#pragma once
// Puts the surface textures on the GPU as one array texture with every mip level.
#include <GLES3/gl3.h>

#include <cstddef>
#include <vector>

#include "platform/sdl/ktx_file.h"

namespace ls::desktop {

struct UploadedSurfaces {
    GLuint texture = 0;       // a GL_TEXTURE_2D_ARRAY, one layer a pattern
    size_t bytes = 0;         // the texels it holds, as the GPU keeps them
    bool compressed = false;  // the files' ETC2 blocks as they are (else RGBA8)
};

// Compressed layers go up as they are when `compressed` is asked (every GLES 3.0 context
// samples ETC2; a driver that refuses them gets the texels decoded here instead), else decoded
// to RGBA8 here: where a GPU would expand the blocks anyway, that costs it less. Layers of one
// size and format, as LoadSurfaceTextures gives them.
UploadedSurfaces UploadSurfaceLayers(const std::vector<KtxTexture>& layers, bool compressed);

}  // namespace ls::desktop
