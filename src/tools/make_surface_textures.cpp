// Build step: makes the ride's surface textures with their mips once and writes them to the
// build's assets, where the renderer reads them instead of making them again.
#include <iostream>

#include "platform/sdl/surface_textures.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: lanesplit_make_textures FILE\n";
        return 2;
    }
    if (!ls::desktop::WriteSurfaceTextures(argv[1], ls::desktop::MakeSurfaceTextures())) {
        std::cerr << "lanesplit_make_textures: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
