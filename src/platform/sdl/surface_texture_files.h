#pragma once
// The ride's surface textures as the game ships them: one KTX file a pattern under
// assets/textures (made by our generator, lanesplit_make_textures), all of one size and
// format, each with its whole mip chain. RGB is a detail pattern around mid grey (the renderer
// doubles it and takes the mesh's colour times that); A is the emissive mask (1 where a glowing
// part glows: a facade's lit windows, everywhere elsewhere).
#include <filesystem>
#include <vector>

#include "core/render_components.h"
#include "platform/sdl/ktx_file.h"

namespace ls::desktop {

// The file's name for a pattern: "asphalt.ktx", "lane_paint.ktx", ...
std::string SurfaceTextureFileName(SurfaceTexture texture);
// The folder the game reads them from: LANESPLIT_TEXTURES_DIR when set, else the source
// tree's assets/textures.
std::filesystem::path SurfaceTexturesDir();

// Every pattern's file of `dir`, in SurfaceTexture order (Asphalt first); throws ContentError
// naming the file ("textures/kerb.ktx: ...") and what is wrong with it, or with it beside the
// others (another size or format than the first).
std::vector<KtxTexture> LoadSurfaceTextures(const std::filesystem::path& dir);

}  // namespace ls::desktop
