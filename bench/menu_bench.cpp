// The main menu scene headless: how long it takes to load (build, wake and its first frame),
// and what a steady menu frame costs, with its heap allocations.
#include <benchmark/benchmark.h>

#include <ctime>

#include "bench/bench_util.h"
#include "core/game.h"
#include "core/keys.h"
#include "scenes/game_scenes.h"
#include "support/game_content.h"

namespace ls::menus {
namespace {

constexpr double kFrame = 1.0 / 60;

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// The first main-menu load of a fresh process, as a player's start has it: the start screen
// loads and runs a frame, then the main menu loads and runs its first frame. Thread CPU time of
// each, in milliseconds; goal: the menu's under 5 ms. Only the first run of a process is
// fresh, so run it alone: menu_bench --benchmark_filter=FirstMainMenuLoad
void BM_FirstMainMenuLoad(benchmark::State& state) {
    double startScreen = 0, menu = 0;
    for (auto _ : state) {
        const double begin = ThreadCpuMs();
        Game game;
        scenes::RegisterGameScenes(game, test::GameContent());
        game.store().SetInt(keys::kFirstRun, 3);
        game.LoadSceneNow(scenes::kStartScreenScene);
        game.Frame(kFrame);
        const double between = ThreadCpuMs();
        game.LoadSceneNow(scenes::kMainMenuScene);
        game.Frame(kFrame);
        const double end = ThreadCpuMs();
        startScreen = between - begin;
        menu = end - between;
    }
    state.counters["start_screen_cpu_ms"] = startScreen;
    state.counters["main_menu_cpu_ms"] = menu;
}
BENCHMARK(BM_FirstMainMenuLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

// Loading scene 1 from the start screen, up to the end of its first frame (the start screen's
// own load and frame included); goal: under 5 ms.
void BM_MainMenuLoad(benchmark::State& state) {
    Game game;
    scenes::RegisterGameScenes(game, test::GameContent());
    game.store().SetInt(keys::kFirstRun, 3);
    for (auto _ : state) {
        game.LoadSceneNow(scenes::kStartScreenScene);
        game.Frame(kFrame);
        game.LoadSceneNow(scenes::kMainMenuScene);
        game.Frame(kFrame);
    }
    state.counters["objects"] = static_cast<double>(game.liveObjectCount());
}
BENCHMARK(BM_MainMenuLoad)->Unit(benchmark::kMillisecond);

// One frame of the main menu once it stands (the camera circling the bike); goal: under 20 µs
// and no heap allocation.
void BM_MainMenuFrame(benchmark::State& state) {
    Game game;
    scenes::RegisterGameScenes(game, test::GameContent());
    game.store().SetInt(keys::kFirstRun, 3);
    game.store().SetInt(keys::kFirstHelp, 3);
    game.LoadSceneNow(scenes::kMainMenuScene);
    for (int i = 0; i < 120; ++i) game.Frame(kFrame);
    bench::RunCountingAllocations(state, "allocs_per_frame", [&] { game.Frame(kFrame); });
}
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ls::menus

BENCHMARK_MAIN();
