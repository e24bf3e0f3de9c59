/*
 * Reads one KTX file for each surface pattern from a folder and hands them back in pattern order,
 * ready to become the layers of one array texture. LoadSurfaceTextures goes through the pattern
 * numbers from 1 and has LoadOne read and parse each file, then measures the result against the
 * first layer. A file that fails at any of these steps ends the load with a ContentError, so the
 * caller gets a full set or none.
 */
#include "platform/sdl/surface_texture_files.h"

#include <array>
#include <cstdlib>
#include <fstream>

#include "core/content_file.h"

namespace ls::desktop {

namespace {

// Patterns count from 1 and this list from 0: pattern 3 takes kNames[2], "kerb". The order here
// has to follow SurfaceTexture.
constexpr std::array<const char*, kSurfaceTextureCount> kNames{
    "asphalt", "lane_paint", "kerb", "facade", "concrete",
    "sand",    "grass",      "rock", "water",  "paving"};

std::string Shown(SurfaceTexture texture) { return "textures/" + SurfaceTextureFileName(texture); }

std::string Describe(const KtxTexture& t) {
    const char* format = t.internalFormat == GL_COMPRESSED_RGB8_ETC2 ? "ETC2 RGB8"
                         : t.internalFormat == GL_COMPRESSED_RGBA8_ETC2_EAC
                             ? "ETC2 RGBA8 with EAC alpha"
                             : "RGBA8";
    return std::to_string(t.width) + " x " + std::to_string(t.height) + " " + format;
}

KtxTexture LoadOne(const std::filesystem::path& dir, SurfaceTexture texture) {
    const std::filesystem::path path = dir / SurfaceTextureFileName(texture);
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) throw ContentError(Shown(texture) + ": cannot be read (" + path.string() + ")");
    // The file was opened at its end, so tellg gives its size. A failed tellg gives -1, which is
    // clamped to 0 so that it can't turn into a huge allocation.
    std::vector<uint8_t> bytes(size_t(std::max<std::streamoff>(in.tellg(), 0)));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size())))
        throw ContentError(Shown(texture) + ": cannot be read (" + path.string() + ")");
    KtxTexture read;
    std::string error;
    if (!ParseKtx(bytes, read, error)) throw ContentError(Shown(texture) + ": " + error);
    return read;
}

}  // namespace

std::string SurfaceTextureFileName(SurfaceTexture texture) {
    return std::string(kNames[size_t(int(texture) - 1)]) + ".ktx";
}

std::filesystem::path SurfaceTexturesDir() {
    // A variable that is set but empty counts as unset.
    if (const char* dir = std::getenv("LANESPLIT_TEXTURES_DIR"); dir && *dir) return dir;
    return std::filesystem::path(LANESPLIT_SOURCE_DIR) / "assets" / "textures";
}

std::vector<KtxTexture> LoadSurfaceTextures(const std::filesystem::path& dir) {
    std::vector<KtxTexture> layers;
    for (int t = 1; t <= kSurfaceTextureCount; ++t) {
        KtxTexture layer = LoadOne(dir, SurfaceTexture(t));
        // One GL array holds them all: every layer as the first.
        if (!layers.empty() &&
            (layer.width != layers[0].width || layer.height != layers[0].height ||
             layer.internalFormat != layers[0].internalFormat))
            throw ContentError(Shown(SurfaceTexture(t)) + ": " + Describe(layer) + " where " +
                               Shown(SurfaceTexture(1)) + " is " + Describe(layers[0]) +
                               " (every surface texture is of one size and format)");
        layers.push_back(std::move(layer));
    }
    return layers;
}

}  // namespace ls::desktop
