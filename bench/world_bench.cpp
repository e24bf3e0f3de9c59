// A steady ride's frame: the bike rides on at 40 m/s through recycled road segments while
// traffic is spawned from the pool, drives, looks ahead and is recycled by distance.
// Goal: a frame well under 1 ms, with no allocation once the ride has settled.
#include <benchmark/benchmark.h>

#include "core/game.h"
#include "core/physics/collider.h"
#include "core/physics/rigid_body.h"
#include "core/render_components.h"
#include "ride/bike_controller.h"
#include "bench/bench_util.h"
#include "world/destroy_by_distance.h"
#include "world/enviroment_pooling.h"
#include "world/next_trigger.h"
#include "world/score_trigger.h"
#include "world/traffic_car.h"
#include "world/vehicle_object_pooler.h"
#include "world/vehicle_spawner.h"

namespace ls {
namespace {

constexpr float kSegmentLength = 100;

void AddBox(SceneObject* o, Vec3 size, bool trigger) {
    o->AddComponent<BoxCollider>([&](BoxCollider& c) {
        c.SetSize(size);
        c.SetTrigger(trigger);
    });
}

// Builds one road segment as a template. The trigger child carries a pointer back to this root, so
// the NextTrigger knows which segment it belongs to. The index only makes the name distinct.
SceneObject* Segment(Game& game, int i) {
    SceneObject* root = game.CreateTemplate("Segment" + std::to_string(i));
    root->transform().SetLocalScale({kSegmentLength, 0.1f, 16});  // turned onto the road by the pool
    root->AddComponent<MeshRenderer>();
    SceneObject* trigger = game.CreateObject("Trigger", root);
    AddBox(trigger, {1, 40, 1}, true);
    trigger->AddComponent<NextTrigger>([&](NextTrigger& t) { t.root = root; });
    return root;
}

// Builds one traffic template. The index changes nothing but the name, so the four templates of
// the ride cost the same to simulate.
SceneObject* CarTemplate(Game& game, int i) {
    SceneObject* car = game.CreateTemplate("Car" + std::to_string(i));
    car->SetTag("Traffic Car");
    car->AddComponent<RigidBody>([](RigidBody& b) {
        b.SetUseGravity(false);
        b.SetMass(1000);
        b.SetDrag(1);
        // With gravity off as well, a car keeps its height and heading and can only slide in the
        // horizontal plane.
        b.SetConstraints(Constraints::FreezePositionY | Constraints::FreezeRotation);
    });
    AddBox(car, {2, 1.5f, 4}, false);
    SceneObject* spot = game.CreateObject("Spot", car);
    // A 4 long box centred on the car ends at z 2, so 2.3 puts the spot 0.3 ahead of the car's own
    // front face.
    spot->transform().SetLocalPosition({0, 0, 2.3f});
    // One sensor on each side: x = -3 gives isRight false, x = 3 gives true. A 2 wide box centred
    // at 3 spans 2 to 4, clear of the body, which reaches 1.
    for (float x : {-3.0f, 3.0f}) {
        SceneObject* sensor = game.CreateObject("Sensor", car);
        sensor->transform().SetLocalPosition({x, 0, 0});
        AddBox(sensor, {2, 1.5f, 6}, true);
        sensor->AddComponent<AIMoveTrigger>([&](AIMoveTrigger& a) { a.isRight = x > 0; });
    }
    SceneObject* pass = game.CreateObject("ClosePass", car);
    // Larger than the 2 x 1.5 x 4 body: centred boxes leave a margin of 1.5 at each side and 0.5
    // at front and rear.
    AddBox(pass, {5, 2, 5}, true);
    pass->AddComponent<ScoreTrigger>();
    car->AddComponent<TrafficCar>([&](TrafficCar& t) {
        t.isActive = true;
        t.minForce = 0.5f;
        t.maxForce = 1.5f;
        t.raycastSpot = spot;
        t.raycastUpdate = 0.2f;
    });
    car->AddComponent<DestroyByDistance>();
    return car;
}

void BuildRide(Game& game) {
    SceneObject* road = game.CreateObject("Road");
    road->AddComponent<EnviromentPooling>([&](EnviromentPooling& p) {
        for (int i = 0; i < 3; ++i) p.road_.emplace_back(Segment(game, i));
    });
    SceneObject* bike = game.CreateObject("Bike");
    bike->SetTag("Player");
    bike->AddComponent<RigidBody>([](RigidBody& b) {
        b.SetUseGravity(false);
        b.SetFreezeRotation(true);
    });
    AddBox(bike, {1, 1, 2}, false);
    bike->AddComponent<BikeController>([](BikeController& b) {
        b.SetEnabled(false);  // ridden by the benchmark at a steady speed
        // The same 40 is given to the body as velocity at the end of BuildRide; change both
        // together, or the controller's figure no longer matches the ride.
        b.currentSpeed = 40;
    });
    SceneObject* spawner = game.CreateObject("Spawner");
    // Five lanes, 4 apart. They must exist before the VehicleSpawner is set up, because its Lines
    // are filled from the spawner's children.
    for (float x : {-6.0f, -2.0f, 2.0f, 6.0f, 10.0f})
        game.CreateObject("Lane", spawner)->transform().SetLocalPosition({x, 0, 0});
    spawner->AddComponent<VehicleObjectPooler>([&](VehicleObjectPooler& p) {
        for (int i = 0; i < 4; ++i) p.templates.emplace_back(CarTemplate(game, i));
        // Four templates with six each ask for 24 pooled cars.
        p.poolSizePerTemplate = 6;
    });
    spawner->AddComponent<VehicleSpawner>([&](VehicleSpawner& s) {
        for (SceneObject* lane : spawner->children()) s.Lines.emplace_back(lane);
        s.DistanceFromPlayer = 300;
        s.isActive = true;
    });
    game.Frame(1.0 / 60);
    bike->GetComponent<RigidBody>()->SetVelocity({0, 0, 40});
}

void BM_SteadyRideFrame(benchmark::State& state) {
    Game game;
    BuildRide(game);
    // 1800 frames are 30 s of ride, about 1200 m or 12 segment lengths at 40 m/s. They run before
    // the measured part, so warm-up allocations are not counted.
    for (int i = 0; i < 60 * 30; ++i) game.Frame(1.0 / 60);  // road and traffic settled
    bench::RunCountingAllocations(state, "allocs_per_frame", [&] { game.Frame(1.0 / 60); });
}
BENCHMARK(BM_SteadyRideFrame);

// Placing the next segment: a move and a show, nothing created.
void BM_PlaceSegment(benchmark::State& state) {
    Game game;
    auto* pool = game.CreateObject("Road")->AddComponent<EnviromentPooling>([&](EnviromentPooling& p) {
        for (int i = 0; i < 3; ++i) p.road_.emplace_back(Segment(game, i));
    });
    // The setup above fills only road_, while the loop indexes roadManager_, so a frame has to run
    // before the first placement.
    game.Frame(1.0 / 60);
    size_t placed = 0;
    for (auto _ : state) {
        // roadIndex is read again on each pass, so the segment placed follows the pool's own state
        // after the previous call.
        pool->PoolEnviroment(pool->roadManager_[static_cast<size_t>(pool->roadIndex)].get());
        ++placed;
    }
    // One item per iteration, which lets the report give placements per second.
    state.SetItemsProcessed(static_cast<int64_t>(placed));
}
BENCHMARK(BM_PlaceSegment);

}  // namespace
}  // namespace ls

BENCHMARK_MAIN();
