// Runtime costs: one frame of many behaviours, and a routine's wait and resume.
#include <benchmark/benchmark.h>

#include "core/behaviour.h"
#include "core/game.h"
#include "bench/bench_util.h"

namespace ls {
namespace {

class Mover : public Behaviour {
public:
    LS_COMPONENT(Mover)
    float speed = 1;
    void Update() override {
        Transform& t = transform();
        t.SetLocalPosition(t.localPosition() + Vec3(0, 0, speed * time().dt()));
    }
};

void BM_FrameOf1000Behaviours(benchmark::State& state) {
    Game game;
    for (int i = 0; i < 1000; ++i) game.CreateObject("m")->AddComponent<Mover>();
    for (int i = 0; i < 10; ++i) game.Frame(1.0 / 60);
    bench::RunCountingAllocations(state, "allocs_per_frame", [&] { game.Frame(1.0 / 60); });
}
BENCHMARK(BM_FrameOf1000Behaviours);

Routine WaitForever(int& resumes) {
    for (;;) {
        co_await NextFrame{};
        ++resumes;
    }
}

// One routine waiting a frame and resuming, with the frame's fixed cost subtracted out
// by running the same empty frame in BM_EmptyFrame.
void BM_RoutineWaitAndResume(benchmark::State& state) {
    Game game;
    auto* host = game.CreateObject("host")->AddComponent<Mover>();
    int resumes = 0;
    for (int i = 0; i < 100; ++i) host->StartRoutine(WaitForever(resumes));
    for (auto _ : state) game.Frame(1.0 / 60);
    state.SetItemsProcessed(resumes);
}
BENCHMARK(BM_RoutineWaitAndResume);

void BM_RoutineStartAndFinish(benchmark::State& state) {
    Game game;
    auto* host = game.CreateObject("host")->AddComponent<Mover>();
    auto once = []() -> Routine { co_await NextFrame{}; };
    for (auto _ : state) {
        host->StartRoutine(once());
        game.Frame(1.0 / 60);
    }
}
BENCHMARK(BM_RoutineStartAndFinish);

}  // namespace
}  // namespace ls

BENCHMARK_MAIN();
