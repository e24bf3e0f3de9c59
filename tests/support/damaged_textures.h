#pragma once
// A copy of the game's surface textures folder in which a test damages one file.
#include <filesystem>

#include "platform/sdl/surface_texture_files.h"

namespace ls::test {

// Copies every shipped texture into `folder` (made if needed).
inline void CopySurfaceTextures(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    for (const auto& entry : std::filesystem::directory_iterator(desktop::SurfaceTexturesDir()))
        std::filesystem::copy_file(entry.path(), folder / entry.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
}

}  // namespace ls::test
