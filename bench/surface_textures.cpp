// The surface textures' CPU work at a ride's first textured frame: reading and checking the
// shipped KTX files (both paths), and decoding their ETC2 blocks to RGBA8 (a desktop's path;
// a phone sends the blocks as they are). Once a renderer, so it counts toward the first frame.
#include <benchmark/benchmark.h>

#include "platform/sdl/etc2_decoder.h"
#include "platform/sdl/surface_texture_files.h"

namespace {

using namespace ls::desktop;

void BM_ReadSurfaceTextures(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(LoadSurfaceTextures(SurfaceTexturesDir()));
}
BENCHMARK(BM_ReadSurfaceTextures)->Unit(benchmark::kMillisecond);

void BM_DecodeSurfaceTextures(benchmark::State& state) {
    const std::vector<KtxTexture> layers = LoadSurfaceTextures(SurfaceTexturesDir());
    size_t texels = 0;
    for (auto _ : state) {
        for (const KtxTexture& layer : layers)
            for (size_t level = 0; level < layer.levels.size(); ++level) {
                const int side = std::max(1, layer.width >> level);
                const std::vector<uint8_t> rgba =
                    DecodeEtc2Image(Etc2Format::Rgba8Eac, side, side, layer.levels[level].data());
                benchmark::DoNotOptimize(rgba.data());
                texels += rgba.size() / 4;
            }
    }
    state.counters["texels"] = benchmark::Counter(double(texels), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeSurfaceTextures)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
