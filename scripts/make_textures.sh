#!/bin/sh
# Makes the ride's surface textures again: draws each pattern with its mips, compresses every
# level with our ETC2 encoder and writes assets/textures/*.ktx (KTX 1.1), which are committed.
# Run it after changing a pattern (src/tools/surface_textures.cpp) or the encoder.
#   scripts/make_textures.sh [BUILD_DIR]   (default: build, configured as ./run does)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target lanesplit_make_textures
"$build/src/platform/sdl/lanesplit_make_textures" "$root/assets/textures"
echo "wrote $root/assets/textures"
