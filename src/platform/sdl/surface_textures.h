#pragma once
// The ride's surface textures (asphalt, lane paint, kerbs, facades, concrete, sand, grass, rock,
// water, paving), made by our own generator: every layer is the same size, RGBA8, with its
// whole mip chain. RGB is a detail pattern around mid grey (the renderer doubles it and takes
// the mesh's colour times that, so a tinted part keeps its colour on average); A is the
// emissive mask (1 where a glowing part glows: a facade's lit windows, everywhere elsewhere).
#include <cstdint>
#include <filesystem>
#include <string>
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

// The set as a file of our own (a header, then the levels of each layer in order).
bool WriteSurfaceTextures(const std::filesystem::path& file, const SurfaceTextureSet& set);
// Reads a file written above; false (and `error`) for a missing, short or foreign file.
bool ReadSurfaceTextures(const std::filesystem::path& file, SurfaceTextureSet& set, std::string& error);
// Where the build puts the file.
std::filesystem::path SurfaceTextureFile();

}  // namespace ls::desktop
