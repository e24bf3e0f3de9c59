// Whole rides of the real scenes: a long endless ride with the autopilot, the cost of one ride
// frame in full traffic, Bullet's share of a real ride's frame, the frame with the traffic
// doubled, the frame with cold caches, and the heap allocations of a steady ride frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "app/headless_ride.h"
#include "bench/bench_util.h"
#include "core/game.h"
#include "core/physics/physics_world.h"
#include "core/scene_object.h"
#include "ride/bike_controller.h"
#include "scenes/scene_content.h"
#include "support/alloc_counter.h"
#include "support/game_content.h"
#include "world/collision_controller.h"

namespace ls::app {
namespace {

using test::GameContent;

RideOptions Endless(double seconds) {
    RideOptions o;
    o.mode = 1;
    o.seconds = seconds;
    o.autopilot = true;
    o.seed = 3;
    return o;
}

// The ride scene's load, pools and sounds included, as a fresh process does it: run it alone
// (--benchmark_filter=RideSceneLoad), so that no clip is in memory yet. Goal: at most 20 ms.
void BM_RideSceneLoad(benchmark::State& state) {
    const auto content = GameContent();  // the content files are read before the clock starts
    std::unique_ptr<HeadlessRide> ride;
    for (auto _ : state) ride = std::make_unique<HeadlessRide>(Endless(1), content);
    ride.reset();  // after the timed loop
}
BENCHMARK(BM_RideSceneLoad)->Unit(benchmark::kMillisecond)->Iterations(1);

// Wall time of ten minutes of game time; goal: under 10 s.
void BM_EndlessRide600s(benchmark::State& state) {
    for (auto _ : state) {
        HeadlessRide ride(Endless(600), GameContent());
        const RideReport report = ride.Run();
        state.counters["passes"] = report.passes;
        state.counters["crashed"] = report.crashed ? 1 : 0;
    }
}
BENCHMARK(BM_EndlessRide600s)->Unit(benchmark::kMillisecond)->Iterations(1);

double Median(std::vector<double>& v) {
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// One game frame once the traffic is in full flow (a minute in), the autopilot's look at the
// traffic timed apart; goals: under 250 µs for the frame, and the autopilot's mean cost per
// frame at most a third of the game frame's (autopilot_per_frame ≤ 0.33).
void BM_RideFrameFullTraffic(benchmark::State& state) {
    HeadlessRide ride(Endless(1e6), GameContent());
    while (ride.game().clock().time < 60) ride.Step();
    std::vector<double> frame, pilot;
    frame.reserve(100000);
    pilot.reserve(100000);
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ride.autopilot()->BeforeFrame();
        const auto t1 = Clock::now();
        ride.game().Frame(1.0 / 60);
        const auto t2 = Clock::now();
        pilot.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        frame.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    }
    std::vector<SceneObject*> cars;
    ride.game().FindAllWithTag("Traffic Car", cars);
    auto mean = [](const std::vector<double>& v) {
        double sum = 0;
        for (double x : v) sum += x;
        return sum / double(v.size());
    };
    state.counters["frame_mean_us"] = mean(frame);
    state.counters["autopilot_mean_us"] = mean(pilot);
    state.counters["autopilot_per_frame"] = mean(pilot) / mean(frame);
    state.counters["frame_median_us"] = Median(frame);
    state.counters["autopilot_median_us"] = Median(pilot);
    state.counters["cars_on_road"] = static_cast<double>(cars.size());
}
BENCHMARK(BM_RideFrameFullTraffic)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// A real ride on the densest road (Harbour City): the autopilot rides endless from just after
// the countdown for `seconds` of game time, each frame timed on its own in the thread's CPU
// time (a loaded machine's waits left out), Bullet's step and the autopilot's planning apart. The
// planning stands in for a player's thumbs, so it is no part of the game's frame.
struct RideTiming {
    double frames = 0;
    double frameSeconds = 0;   // game frames, the autopilot's planning left out
    double pilotSeconds = 0;   // the autopilot's planning
    double bulletSeconds = 0;  // inside Bullet's own step
    double carsOnRoad = 0;     // mean over the frames
    bool ended = false;        // the ride ended (a crash) before its time
    double frameMicros() const { return frameSeconds / frames * 1e6; }
    double bulletShare() const { return bulletSeconds / frameSeconds; }
};

constexpr int kDensestRoad = 0;
constexpr uint64_t kFloorRideSeed = 3;

RideTiming TimeRealRide(const std::shared_ptr<const scenes::SceneContent>& content,
                        double seconds) {
    RideOptions options = Endless(1e6);
    options.env = kDensestRoad;
    options.seed = kFloorRideSeed;
    HeadlessRide ride(options, content);
    while (ride.game().clock().time < 4.5) ride.Step();  // the countdown: the bike starts at "GO !"
    PhysicsWorld& physics = ride.game().physics();
    const double bulletBefore = physics.bulletStepSeconds();
    physics.MeasureBulletStep(true);
    RideTiming t;
    std::vector<SceneObject*> cars;
    cars.reserve(256);
    const double end = ride.game().clock().time + seconds;
    while (ride.game().clock().time < end) {
        if (ride.Ended()) {
            t.ended = true;
            break;
        }
        const double t0 = bench::ThreadCpuSeconds();
        ride.autopilot()->BeforeFrame();
        const double t1 = bench::ThreadCpuSeconds();
        ride.game().Frame(1.0 / 60);
        const double t2 = bench::ThreadCpuSeconds();
        t.pilotSeconds += t1 - t0;
        t.frameSeconds += t2 - t1;
        ++t.frames;
        if (static_cast<uint64_t>(t.frames) % 60 == 0) {
            cars.clear();
            ride.game().FindAllWithTag("Traffic Car", cars);
            t.carsOnRoad += static_cast<double>(cars.size()) * 60;
        }
    }
    physics.MeasureBulletStep(false);
    t.bulletSeconds = physics.bulletStepSeconds() - bulletBefore;
    t.carsOnRoad /= std::max(t.frames, 1.0);
    return t;
}

// The densest road's traffic doubled: twice the pool, half the spawn gaps, in a copy of its
// designer data.
std::shared_ptr<const scenes::SceneContent> DoubledTraffic() {
    auto content = std::make_shared<scenes::SceneContent>(*GameContent());
    scenes::EnvironmentTrafficDef& traffic = content->environments.at(kDensestRoad).traffic;
    traffic.poolSizePerTemplate *= 2;
    traffic.minSpawnTime /= 2;
    traffic.maxSpawnTime /= 2;
    return content;
}

// Bullet's share of the ride frame over three minutes of a real ride. Goal: bullet_share at
// least 0.80: the game's own work around the step costs at most a quarter of Bullet's.
void BM_RideFrameBulletShare(benchmark::State& state) {
    RideTiming t;
    for (auto _ : state) t = TimeRealRide(GameContent(), 180);
    state.counters["frame_mean_us"] = t.frameMicros();
    state.counters["bullet_step_mean_us"] = t.bulletSeconds / t.frames * 1e6;
    state.counters["autopilot_mean_us"] = t.pilotSeconds / t.frames * 1e6;
    state.counters["bullet_share"] = t.bulletShare();
    state.counters["cars_on_road"] = t.carsOnRoad;
    state.counters["ended_early"] = t.ended ? 1 : 0;
}
BENCHMARK(BM_RideFrameBulletShare)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same real ride with the densest road's traffic doubled, against today's density in the
// same run. Goal: frame_ratio (the game frame, the autopilot's planning left out) at most 2.2.
void BM_RideFrameDoubledTraffic(benchmark::State& state) {
    RideTiming today, doubled;
    const auto twice = DoubledTraffic();
    for (auto _ : state) {
        today = TimeRealRide(GameContent(), 120);
        doubled = TimeRealRide(twice, 120);
    }
    state.counters["frame_today_us"] = today.frameMicros();
    state.counters["frame_doubled_us"] = doubled.frameMicros();
    state.counters["frame_ratio"] = doubled.frameMicros() / today.frameMicros();
    state.counters["bullet_ratio"] =
        (doubled.bulletSeconds / doubled.frames) / (today.bulletSeconds / today.frames);
    state.counters["cars_today"] = today.carsOnRoad;
    state.counters["cars_doubled"] = doubled.carsOnRoad;
    state.counters["ended_early"] = (today.ended ? 1 : 0) + (doubled.ended ? 2 : 0);
}
BENCHMARK(BM_RideFrameDoubledTraffic)->Unit(benchmark::kMillisecond)->Iterations(1);

// The real ride's frame with cold caches, as in the window, where the renderer's frame leaves
// little of the game's data in them: before each frame more memory than the caches hold is
// written over. cold_over_warm against the same ride's frames with warm caches, in one run.
void BM_RideFrameColdCaches(benchmark::State& state) {
    RideOptions options = Endless(1e6);
    options.env = kDensestRoad;
    options.seed = kFloorRideSeed;
    HeadlessRide ride(options, GameContent());
    while (ride.game().clock().time < 30) ride.Step();
    std::vector<unsigned char> sweep(64u << 20);
    PhysicsWorld& physics = ride.game().physics();
    physics.MeasureBulletStep(true);
    double warm = 0, cold = 0, frames = 0, warmBullet = 0, coldBullet = 0;
    // A cold frame, a frame untimed that warms the caches again, then a warm one.
    enum class Kind { Cold, Rewarm, Warm };
    for (auto _ : state) {
        for (const Kind kind : {Kind::Cold, Kind::Rewarm, Kind::Warm}) {
            ride.autopilot()->BeforeFrame();
            if (kind == Kind::Cold)
                for (size_t i = 0; i < sweep.size(); i += 64) sweep[i] = static_cast<unsigned char>(sweep[i] + 1);
            const double bullet0 = physics.bulletStepSeconds();
            const double t0 = bench::ThreadCpuSeconds();
            ride.game().Frame(1.0 / 60);
            const double took = bench::ThreadCpuSeconds() - t0;
            const double inBullet = physics.bulletStepSeconds() - bullet0;
            if (kind == Kind::Cold) {
                cold += took;
                coldBullet += inBullet;
            }
            if (kind == Kind::Warm) {
                warm += took;
                warmBullet += inBullet;
            }
        }
        ++frames;
    }
    state.counters["warm_frame_us"] = warm / frames * 1e6;
    state.counters["cold_frame_us"] = cold / frames * 1e6;
    state.counters["cold_over_warm"] = cold / warm;
    // Bullet's own step within them, and the rest (ours) cold against warm.
    state.counters["warm_bullet_us"] = warmBullet / frames * 1e6;
    state.counters["cold_bullet_us"] = coldBullet / frames * 1e6;
    state.counters["ours_cold_over_warm"] = (cold - coldBullet) / (warm - warmBullet);
}
BENCHMARK(BM_RideFrameColdCaches)->Unit(benchmark::kMillisecond)->Iterations(1500);

// Heap allocations per steady ride frame, the game's and the autopilot's; goal: zero. Counted
// from just after the countdown over ten minutes of riding in each environment (argument),
// long enough for every pooled car to be handed out and for the busiest moments of the
// traffic and of the score popups to come.
void BM_RideFrameAllocations(benchmark::State& state) {
    RideOptions options = Endless(1e6);
    options.env = static_cast<int>(state.range(0));
    HeadlessRide ride(options, GameContent());
    while (ride.game().clock().time < 5) ride.Step();
    const auto* collisions = BikeController::instance->object().GetComponent<CollisionController>();
    const int passesBefore = collisions->ScoreCounter;
    size_t frames = 0, game = 0, pilot = 0;
    for (auto _ : state) {
        {
            test::AllocationScope scope;
            ride.autopilot()->BeforeFrame();
            pilot += scope.count();
        }
        test::AllocationScope scope;
        ride.game().Frame(1.0 / 60);
        game += scope.count();
        ++frames;
    }
    state.counters["game_allocs_per_frame"] =
        static_cast<double>(game) / static_cast<double>(frames);
    state.counters["autopilot_allocs_per_frame"] =
        static_cast<double>(pilot) / static_cast<double>(frames);
    state.counters["game_allocs"] = static_cast<double>(game);
    state.counters["close_passes"] = collisions->ScoreCounter - passesBefore;
}
BENCHMARK(BM_RideFrameAllocations)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(36000)
    ->DenseRange(0, 3);

}  // namespace
}  // namespace ls::app

BENCHMARK_MAIN();
