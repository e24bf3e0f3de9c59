// Physics step costs: a ride-sized world of 40 dynamic boxes and 150 trigger volumes spread
// along 2,000 units, stepped directly; and a look-ahead ray through those volumes.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/game.h"
#include "bench/bench_util.h"
#include "support/physics_fixture.h"

namespace ls {
namespace {

constexpr float kRoadLength = 2000;

struct Road {
    Game game;
    std::vector<RigidBody*> boxes;

    Road() {
        test::MakeBox(game, "road",
                      {.position = {0, -0.5f, kRoadLength / 2}, .size = {16, 1, kRoadLength + 20}});
        for (int i = 0; i < 150; ++i)
            test::MakeBox(game, "volume",
                          {.position = {0, 1.5f, (float(i) + 0.5f) * kRoadLength / 150},
                           .size = {16, 3, 1},
                           .trigger = true});
        for (int i = 0; i < 40; ++i) {
            const Vec3 at{float(i % 4) * 3.5f - 5.25f, 0.75f, float(i) * kRoadLength / 40};
            boxes.push_back(test::MakeBox(game, "car",
                                          {.position = at,
                                           .size = {1.8f, 1.5f, 4},
                                           .body = true,
                                           .gravity = true,
                                           .mass = 1000,
                                           .drag = 0.5f,
                                           .velocity = {0, 0, 20}})
                                ->GetComponent<RigidBody>());
        }
    }

    // What a traffic pool would do each step: push the cars on, put those at the end back.
    void Drive() {
        for (RigidBody* b : boxes) {
            b->AddForce({0, 0, 15000});
            if (b->position().z > kRoadLength) b->SetPosition({b->position().x, 0.75f, 0});
        }
    }
};

void BM_PhysicsStep40Boxes150Triggers(benchmark::State& state) {
    Road road;
    PhysicsWorld& physics = road.game.physics();
    for (int i = 0; i < 200; ++i) {
        road.Drive();
        physics.Step(0.02f);
    }
    bench::RunCountingAllocations(state, "allocs_per_step", [&] {
        road.Drive();
        physics.Step(0.02f);
    });
}
BENCHMARK(BM_PhysicsStep40Boxes150Triggers);

void BM_LookAheadRayThroughTriggers(benchmark::State& state) {
    Road road;
    for (int i = 0; i < 50; ++i) {
        road.Drive();
        road.game.physics().Step(0.02f);
    }
    float z = 0;
    for (auto _ : state) {
        // 30 units ahead from a lane with no car in it: every volume on the way is skipped.
        benchmark::DoNotOptimize(road.game.physics().Raycast({7, 1, z}, {0, 0, 1}, 30));
        z = z > kRoadLength - 40 ? 0 : z + 13;
    }
}
BENCHMARK(BM_LookAheadRayThroughTriggers);

}  // namespace
}  // namespace ls

BENCHMARK_MAIN();
