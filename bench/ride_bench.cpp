// Whole rides of the real scenes: a long endless ride with the autopilot, the cost of one ride
// frame in full traffic, and the heap allocations of a steady ride frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "support/alloc_counter.h"

// The bench programs link the game library only; the harness and the autopilot come in as
// sources until ride_bench links lanesplit_app.
#include "app/autopilot.cpp"
#include "app/headless_ride.cpp"
#include "app/ride_report.cpp"

namespace ls::app {
namespace {

const std::shared_ptr<const scenes::SceneContent>& Content() {
    static const auto content = std::make_shared<const scenes::SceneContent>(scenes::LoadSceneContent());
    return content;
}

RideOptions Endless(double seconds) {
    RideOptions o;
    o.mode = 1;
    o.seconds = seconds;
    o.autopilot = true;
    o.seed = 3;
    return o;
}

// Wall time of ten minutes of game time; goal: well under 10 s.
void BM_EndlessRide600s(benchmark::State& state) {
    for (auto _ : state) {
        HeadlessRide ride(Endless(600), Content());
        const RideReport report = ride.Run();
        state.counters["passes"] = report.passes;
        state.counters["crashed"] = report.crashed ? 1 : 0;
    }
}
BENCHMARK(BM_EndlessRide600s)->Unit(benchmark::kMillisecond)->Iterations(1);

// One ride frame once the traffic is in full flow (a minute in); goal: under 250 µs, a small
// share of a 60 Hz frame.
void BM_RideFrameFullTraffic(benchmark::State& state) {
    HeadlessRide ride(Endless(1e6), Content());
    while (ride.game().clock().time < 60) ride.Step();
    std::vector<double> micros;
    micros.reserve(100000);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        ride.Step();
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    std::vector<SceneObject*> cars;
    ride.game().FindAllWithTag("Traffic Car", cars);
    std::nth_element(micros.begin(), micros.begin() + static_cast<long>(micros.size() / 2), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["cars_on_road"] = static_cast<double>(cars.size());
}
BENCHMARK(BM_RideFrameFullTraffic)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// Heap allocations per steady ride frame; goal: zero.
void BM_RideFrameAllocations(benchmark::State& state) {
    HeadlessRide ride(Endless(1e6), Content());
    while (ride.game().clock().time < 60) ride.Step();
    size_t frames = 0, allocations = 0;
    for (auto _ : state) {
        test::AllocationScope scope;
        ride.Step();
        allocations += scope.count();
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_RideFrameAllocations)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace
}  // namespace ls::app

BENCHMARK_MAIN();
