#pragma once
// The ride's surface textures (asphalt, lane paint, kerbs, facades, concrete, sand, grass, rock,
// water, paving) as our generator draws them: every layer is the same size, RGBA8, with its
// whole mip chain; lanesplit_make_textures compresses them into the files the game ships. RGB
// is a detail pattern around mid grey (the renderer doubles it and takes the mesh's colour
// times that, so a tinted part keeps its colour on average); A is the emissive mask (1 where a
// glowing part glows: a facade's lit windows, everywhere elsewhere).
#include <cstdint>
#include <vector>

#include "core/render_components.h"

namespace ls::desktop {

struct SurfaceTextureSet {
    int size = 0;  // texels across the top level; levels halve down to 1
    // Per layer (in SurfaceTexture order), per level: size >> level squared RGBA texels.
    std::vector<std::vector<std::vector<uint8_t>>> layers;
    int levels() const;
    size_t bytes() const;  // of every layer and level, as the GPU holds them
};

inline constexpr int kSurfaceTextureSize = 256;

// Makes every layer with its mips; the same texels on every run and CPU.
SurfaceTextureSet MakeSurfaceTextures(int size = kSurfaceTextureSize);

}  // namespace ls::desktop
