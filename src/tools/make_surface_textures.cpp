// Makes the ride's surface textures with their mips, compresses every level with our ETC2
// encoder and writes one KTX file a pattern into a folder (the repository's assets/textures,
// by scripts/make_textures.sh). The game reads the files; its build does not run this.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "platform/sdl/surface_texture_files.h"
#include "tools/etc2_encoder.h"
#include "tools/surface_textures.h"

namespace {

using namespace ls::desktop;

// Alpha blocks only where some layer masks its glow: one GL array holds every layer in one format.
bool AnyAlpha(const SurfaceTextureSet& set) {
    for (const auto& layer : set.layers)
        for (size_t i = 3; i < layer[0].size(); i += 4)
            if (layer[0][i] != 255) return true;
    return false;
}

KtxTexture Compress(const SurfaceTextureSet& set, size_t layer, Etc2Format format) {
    KtxTexture texture;
    texture.internalFormat =
        format == Etc2Format::Rgb8 ? GL_COMPRESSED_RGB8_ETC2 : GL_COMPRESSED_RGBA8_ETC2_EAC;
    texture.width = texture.height = set.size;
    for (int level = 0; level < set.levels(); ++level) {
        const int side = std::max(1, set.size >> level);
        texture.levels.push_back(
            EncodeEtc2Image(format, side, side, set.layers[layer][size_t(level)].data()));
    }
    return texture;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: lanesplit_make_textures DIR\n";
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const SurfaceTextureSet set = MakeSurfaceTextures();
    const Etc2Format format = AnyAlpha(set) ? Etc2Format::Rgba8Eac : Etc2Format::Rgb8;
    // A layer a thread: each block's search is its own, so the bytes do not depend on the order.
    std::vector<KtxTexture> layers(set.layers.size());
    std::vector<std::thread> workers;
    for (size_t l = 0; l < set.layers.size(); ++l)
        workers.emplace_back([&, l] { layers[l] = Compress(set, l, format); });
    for (std::thread& w : workers) w.join();
    for (size_t l = 0; l < layers.size(); ++l) {
        const auto file = dir / SurfaceTextureFileName(ls::SurfaceTexture(int(l) + 1));
        const std::vector<uint8_t> bytes = WriteKtx(layers[l]);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        if (!out.write(reinterpret_cast<const char*>(bytes.data()),
                       std::streamsize(bytes.size())) ||
            !out.flush()) {
            std::cerr << "lanesplit_make_textures: cannot write " << file.string() << "\n";
            return 1;
        }
    }
    return 0;
}
