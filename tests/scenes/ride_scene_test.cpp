// The ride scene as a player meets it: Retry reloads the ride's own scene, the end panels
// wait their 1.4 s, and a held control that is hidden mid-press lets go exactly once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/keys.h"
#include "core/physics/collider.h"
#include "core/physics/rigid_body.h"
#include "core/ui.h"
#include "ride/bike_controller.h"
#include "ride/game_manager.h"
#include "ride/input_system.h"
#include "ride/steering_wheel_lean.h"
#include "ride/wheel_rotator.h"
#include "core/screen_cover.h"
#include "scenes/back_key.h"
#include "scenes/game_scenes.h"
#include "scenes/hold_button.h"
#include "world/cleaning_volumes.h"
#include "world/enviroment_pooling.h"
#include "world/light_flasher.h"
#include "world/lightmap.h"
#include "world/pause_menu.h"
#include "world/traffic_car.h"
#include "world/traffic_car_wheel.h"
#include "world/vehicle_object_pooler.h"
#include "world/traffic_density.h"
#include "world/vehicle_spawner.h"
#include "support/frame_rate.h"

namespace ls::scenes {
namespace {

using test::kFrame;

class RideSceneTest : public ::testing::Test {
protected:
    void SetUp() override { content = RegisterGameScenes(game); }
    void RunFor(double seconds) {
        for (long i = 0, n = std::lround(seconds / kFrame); i < n; ++i) game.Frame(kFrame);
    }
    // The ride of `env` in the endless mode, past its start countdown.
    void Ride(int env) {
        game.SetTimeScale(1);  // a previous ride may have ended at time scale 0
        game.store().SetInt(keys::kCurrentMode, 1);
        game.store().SetInt(keys::kCurrentLevel, env);
        game.LoadSceneNow(RideScene(env));
        RunFor(5);
        ASSERT_NE(BikeController::instance, nullptr);
        ASSERT_TRUE(BikeController::instance->timer) << "the ride has not begun";
    }
    // The first road in these steering and throttle choices; its throttle button, when shown.
    SceneObject* RideWithThrottleShown(int steerMode, int throttleMode) {
        game.store().SetInt(keys::kSteerMode, steerMode);
        game.store().SetInt(keys::kThrottleMode, throttleMode);
        Ride(0);
        InputSystem* input = InputSystem::Instance;
        if (!input) return nullptr;
        SceneObject* throttle = (steerMode == 0 ? input->throttleRight : input->throttleSide).get();
        return throttle && throttle->activeInHierarchy() ? throttle : nullptr;
    }
    Game game;
    std::shared_ptr<const SceneContent> content;
};

TEST_F(RideSceneTest, RetryAfterTheFillReloadsTheRidesOwnScene) {
    for (int env = 0; env < static_cast<int>(content->environments.size()); ++env) {
        SCOPED_TRACE("environment " + std::to_string(env));
        Ride(env);
        Ref<PauseMenu> before(game.FindObjectOfType<PauseMenu>());
        ASSERT_TRUE(before);
        before->Pause();
        before->Retry();
        RunFor(3.9);
        EXPECT_TRUE(before) << "loaded before the bar was full";
        RunFor(0.3);
        EXPECT_FALSE(before) << "the ride was not loaded again";
        EXPECT_EQ(game.activeSceneIndex(), RideScene(env));
        EXPECT_NE(game.FindObjectOfType<PauseMenu>(), nullptr);
    }
}

// The pool and the spawner of each ride come from that environment's own traffic data, so the
// cars a rider meets differ by environment; Pine Valley's mix has no taxi while the city's has.
TEST_F(RideSceneTest, EachEnvironmentRidesItsOwnTrafficMix) {
    std::vector<std::vector<std::string>> mixes;
    std::vector<std::set<std::string>> seen;
    for (const int env : {0, 1}) {
        SCOPED_TRACE("environment " + std::to_string(env));
        const EnvironmentTrafficDef& own = content->environments[static_cast<size_t>(env)].traffic;
        Ride(env);
        const auto* pool = game.FindObjectOfType<VehicleObjectPooler>();
        const auto* spawner = game.FindObjectOfType<VehicleSpawner>();
        ASSERT_TRUE(pool && spawner);
        std::vector<std::string> names, expected;
        for (const auto& t : pool->templates) names.push_back(t->name());
        for (const size_t type : own.mix) expected.push_back(content->traffic.types[type].name);
        EXPECT_EQ(names, expected);
        EXPECT_EQ(pool->poolSizePerTemplate, own.poolSizePerTemplate);
        // An endless ride's waits shrink with the distance ridden, by the same share.
        const auto* density = game.FindObjectOfType<TrafficDensity>();
        ASSERT_NE(density, nullptr);
        EXPECT_NEAR(spawner->minSpwanTime / density->share, own.minSpawnTime, 1e-4f);
        EXPECT_NEAR(spawner->maxSpawnTime / density->share, own.maxSpawnTime, 1e-4f);
        RunFor(10);
        std::vector<TrafficCar*> cars;
        game.FindObjectsOfType(cars);
        std::set<std::string> onRoad;
        for (const TrafficCar* car : cars) onRoad.insert(car->object().name());
        EXPECT_GE(onRoad.size(), 2u);
        mixes.push_back(names);
        seen.push_back(onRoad);
    }
    EXPECT_NE(mixes[0], mixes[1]);
    EXPECT_TRUE(seen[0].contains("Taxi"));
    EXPECT_FALSE(seen[1].contains("Taxi"));
}

// At night a car that changes lane blinks: its indicator's light goes on and off in turn while
// the indicator shows. By day no car carries a flasher.
TEST_F(RideSceneTest, AtNightIndicatorsBlinkAndByDayNoCarFlashes) {
    int night = -1;
    for (size_t i = 0; i < content->environments.size(); ++i)
        if (content->environments[i].carLights) night = static_cast<int>(i);
    ASSERT_GE(night, 0) << "no environment has car lights";
    ASSERT_FALSE(content->environments[0].carLights);
    Ride(0);
    std::vector<LightFlasher*> flashers;
    game.FindObjectsOfType(flashers);
    EXPECT_TRUE(flashers.empty());

    Ride(night);
    std::map<const LightFlasher*, bool> wasLit;  // of indicators shown this frame and the last
    int cameOn = 0, wentOut = 0;
    for (int frame = 0; frame < 60 * 40 && (cameOn < 3 || wentOut < 3); ++frame) {
        game.Frame(kFrame);
        flashers.clear();
        game.FindObjectsOfType(flashers);  // only those of shown indicators
        std::map<const LightFlasher*, bool> now;
        for (const LightFlasher* f : flashers) {
            ASSERT_TRUE(f->l1);
            const bool lit = f->l1->intensity > 0;
            now[f] = lit;
            if (const auto before = wasLit.find(f); before != wasLit.end() && before->second != lit)
                ++(lit ? cameOn : wentOut);
        }
        wasLit = std::move(now);
    }
    EXPECT_GE(cameOn, 3) << "no indicator light came on";
    EXPECT_GE(wentOut, 3) << "indicator lights never went out";
}

// A car knocked over the barrier is removed for good, one against the barrier stays, and the
// pool still hands that car type out.
TEST_F(RideSceneTest, ACarOffTheRoadIsGoneForGoodAndThePoolRefillsIt) {
    Ride(0);
    std::vector<TrafficCar*> cars;
    game.FindObjectsOfType(cars);
    ASSERT_GE(cars.size(), 2u);
    const RoadDef& road = content->environments[0].road;
    Ref<SceneObject> off(&cars[0]->object()), against(&cars[1]->object());
    const float z = BikeController::instance->transform().position().z + 60;
    off->transform().SetPosition({road.right() + road.barrierThickness + 6, 0, z});
    against->transform().SetPosition({road.right() - against->GetComponent<BoxCollider>()->size().x / 2, 0, z + 20});
    RunFor(0.5);
    EXPECT_FALSE(off) << "the car off the road is still there";
    EXPECT_TRUE(against) << "a car against the barrier was removed";
    RunFor(15);
    cars.clear();
    game.FindObjectsOfType(cars);
    EXPECT_GE(cars.size(), 4u) << "the pool stopped handing out cars";
}

// Each road is as wide as its own lanes: the lane lines painted on a segment split it into the
// environment's number of lanes of one lane width, the barriers and the off-road volumes stand
// beyond them, the ride starts inside a lane, and traffic comes into every lane
// and only onto lanes, from the first cars placed at the start to those the spawner brings.
TEST_F(RideSceneTest, EachRoadIsAsWideAsItsLanesAndTrafficFillsEveryLaneAndOnlyLanes) {
    const std::map<std::string, int> kLanes{{"Harbour City", 4}, {"Pine Valley", 3}, {"Desert Dusk", 5},
                                            {"Night City", 4}};
    ASSERT_EQ(content->environments.size(), kLanes.size());
    const float width = content->environments[0].road.laneWidth;
    for (int env = 0; env < static_cast<int>(content->environments.size()); ++env) {
        const EnvironmentDef& def = content->environments[static_cast<size_t>(env)];
        SCOPED_TRACE(def.name);
        ASSERT_TRUE(kLanes.contains(def.name));
        const int lanes = kLanes.at(def.name);
        game.SetTimeScale(1);
        game.store().SetInt(keys::kCurrentMode, 1);
        game.store().SetInt(keys::kCurrentLevel, env);
        game.LoadSceneNow(RideScene(env));
        game.Frame(kFrame);

        // The painted lines of the segment shown first: the dashes between lanes and the edge
        // lines, whose outer side is painted 5 cm inside the lanes' edges.
        const auto* road = game.FindObjectOfType<EnviromentPooling>();
        ASSERT_TRUE(road && !road->roadManager_.empty());
        SceneObject* segment = road->roadManager_.front().get();
        std::vector<float> lines;
        float asphaltLeft = 0, asphaltRight = 0;
        for (SceneObject* part : segment->children()) {
            const auto* mesh = part->GetComponent<MeshRenderer>();
            if (!mesh) continue;
            const Bounds b = mesh->worldBounds();
            if (part->name() == "EdgeLeft") lines.push_back(b.min().x - 0.05f);
            if (part->name() == "EdgeRight") lines.push_back(b.max().x + 0.05f);
            if (part->name() == "Dash") lines.push_back(b.center.x);
            if (part->name() == "Asphalt") std::tie(asphaltLeft, asphaltRight) = std::pair(b.min().x, b.max().x);
        }
        std::sort(lines.begin(), lines.end());
        lines.erase(std::unique(lines.begin(), lines.end(), [](float a, float b) { return std::abs(a - b) < 0.01f; }),
                    lines.end());
        ASSERT_EQ(lines.size(), static_cast<size_t>(lanes + 1)) << "lane lines";
        for (size_t i = 1; i < lines.size(); ++i) EXPECT_NEAR(lines[i] - lines[i - 1], width, 0.01f);
        EXPECT_LE(asphaltLeft, lines.front());
        EXPECT_GE(asphaltRight, lines.back());

        // The barriers' inner faces stand on the asphalt's edges, the off-road volumes beyond.
        const float wallLeft = game.FindByName("RoadEdgeLeft")->GetComponent<BoxCollider>()->bounds().max().x;
        const float wallRight = game.FindByName("RoadEdgeRight")->GetComponent<BoxCollider>()->bounds().min().x;
        EXPECT_NEAR(wallLeft, asphaltLeft, 0.01f);
        EXPECT_NEAR(wallRight, asphaltRight, 0.01f);
        std::vector<DeadTrigger*> offRoad;
        game.FindObjectsOfType(offRoad);
        ASSERT_EQ(offRoad.size(), 2u);
        for (const DeadTrigger* volume : offRoad) {
            const Bounds b = volume->object().GetComponent<BoxCollider>()->bounds();
            EXPECT_TRUE(b.max().x < wallLeft - 0.5f || b.min().x > wallRight + 0.5f) << volume->object().name();
        }

        const auto* spawner = game.FindObjectOfType<VehicleSpawner>();
        ASSERT_NE(spawner, nullptr);
        EXPECT_EQ(spawner->Lines.size(), static_cast<size_t>(lanes + 1)) << "one marker per lane, and the unused last";
        ASSERT_NE(BikeController::instance, nullptr);
        // The ride starts inside a lane, clear of every line: no line to sit on from the start.
        const float bikeX = BikeController::instance->transform().position().x;
        EXPECT_GT(bikeX, lines.front());
        EXPECT_LT(bikeX, lines.back());
        EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [&](float x) { return std::abs(x - bikeX) < width / 4; }))
            << "the ride starts at x = " << bikeX << ", on a lane line";

        // Where each car is when it comes onto the road, at the start and from the spawner.
        const auto* pool = game.FindObjectOfType<VehicleObjectPooler>();
        ASSERT_NE(pool, nullptr);
        std::map<const SceneObject*, bool> shown;
        std::set<int> lanesUsed;
        int cars = 0;
        for (int frame = 0; frame < 60 * 30; ++frame) {
            game.Frame(kFrame);
            for (const auto& [original, copies] : pool->pooledObjects)
                for (const Ref<SceneObject>& copy : copies) {
                    const bool now = copy && copy->activeInHierarchy();
                    if (now && !shown[copy.get()]) {
                        ++cars;
                        const float x = copy->transform().position().x;
                        const auto lane = std::find_if(lines.begin() + 1, lines.end(), [&](float line) { return x < line; });
                        ASSERT_NE(lane, lines.end()) << "a car came at x = " << x << ", beyond the lanes";
                        EXPECT_NEAR(x, (*lane + *(lane - 1)) / 2, 0.05f) << "a car came off its lane's middle";
                        lanesUsed.insert(static_cast<int>(lane - lines.begin()) - 1);
                    }
                    if (copy) shown[copy.get()] = now;
                }
        }
        EXPECT_GE(cars, 2 * lanes);
        EXPECT_EQ(lanesUsed.size(), static_cast<size_t>(lanes)) << "some lane never got a car";
    }
}

// The city's bus rolls on four wheel colliders on the road bed, with its centre of mass low,
// driven by its wheel pusher from the "Vertical" axis (on the desktop, the throttle and brake
// keys). The same ride with the axis held forward carries the bus further ahead of the bike,
// held back less far; with the axis at rest the bus cruises like the other traffic, upright,
// and a pause does not store up its push.
TEST_F(RideSceneTest, TheCitysBusRollsOnWheelsDrivenByTheVerticalAxis) {
    const CarTypeDef* busType = nullptr;
    for (const size_t type : content->environments[0].traffic.mix)
        if (content->traffic.types[type].wheelDrive) busType = &content->traffic.types[type];
    ASSERT_NE(busType, nullptr) << "no wheel-driven vehicle in the city's traffic";
    const WheelDriveDef drive = *busType->wheelDrive;
    std::map<float, float> ahead;  // by axis: metres from the bike to the bus after the same time
    for (const float axis : {0.0f, 1.0f, -1.0f}) {
        SCOPED_TRACE("axis " + std::to_string(axis));
        game.random().Seed(7);
        game.input().SetAxis("Vertical", axis);
        Ride(0);
        // The first wheel-driven copy on the road, in the pool's order, is the same bus each time.
        TrafficCar_Wheel* pusher = nullptr;
        for (const auto& [original, copies] : game.FindObjectOfType<VehicleObjectPooler>()->pooledObjects)
            for (const Ref<SceneObject>& copy : copies)
                if (copy && copy->activeInHierarchy() && copy->GetComponent<TrafficCar_Wheel>() &&
                    (!pusher || copy->transform().position().z < pusher->transform().position().z))
                    pusher = copy->GetComponent<TrafficCar_Wheel>();
        ASSERT_NE(pusher, nullptr) << "no bus on the road";
        SceneObject& bus = pusher->object();
        EXPECT_EQ(bus.name(), busType->name);
        EXPECT_FLOAT_EQ(pusher->moveSpeed, drive.push);
        const RigidBody* body = bus.GetComponent<RigidBody>();
        EXPECT_EQ(body->centerOfMass(), drive.centreOfMass);
        EXPECT_LT(body->centerOfMass().y, bus.GetComponent<BoxCollider>()->center().y) << "the centre of mass is not low";
        ASSERT_EQ(pusher->wheel_Colliders.size(), 4u);
        for (const Ref<WheelCollider>& wheel : pusher->wheel_Colliders) {
            ASSERT_TRUE(wheel);
            EXPECT_TRUE(wheel->isGrounded()) << "a wheel does not reach the road bed";
            EXPECT_FLOAT_EQ(wheel->motorTorque(), axis * drive.push);
            EXPECT_EQ(wheel->steerAngle(), 0);
        }
        RunFor(3);
        ASSERT_TRUE(bus.activeInHierarchy());
        const float speed = body->velocity().z;
        ahead[axis] = bus.transform().position().z - BikeController::instance->transform().position().z;
        if (axis == 0) {
            EXPECT_GT(speed, 12);
            EXPECT_LT(speed, 35);
            std::vector<TrafficCar*> cars;
            game.FindObjectsOfType(cars);
            for (const TrafficCar* car : cars)
                EXPECT_GT((car->transform().rotation() * Vec3(0, 1, 0)).y, 0.999f) << car->object().name() << " tipped";
            // Ten seconds of pause and the bus goes on at the speed it had.
            game.SetTimeScale(0);
            RunFor(10);
            game.SetTimeScale(1);
            RunFor(0.1);
            EXPECT_NEAR(body->velocity().z, speed, 1.0f) << "the pause stored up the bus's push";
        }
    }
    EXPECT_GT(ahead[1], ahead[0] + 5) << "the wheels did not drive the bus forward";
    EXPECT_LT(ahead[-1], ahead[0] - 5) << "the wheels did not hold the bus back";
    game.input().SetAxis("Vertical", 0);
}

// Night City's road is lit by light baked at scene build: every segment copy carries its
// template's light-map values, the lamps' pools are in the maps, and each patch laid on the road
// takes the values of the spot it lies on. By day nothing is baked.
TEST_F(RideSceneTest, AtNightTheRoadAndItsPatchesCarryBakedLight) {
    Ride(3);
    const auto* set = game.FindObjectOfType<LightmapSet>();
    const auto* pool = game.FindObjectOfType<EnviromentPooling>();
    ASSERT_TRUE(set && pool);
    ASSERT_EQ(set->maps.size(), pool->road_.size());
    for (size_t i = 0; i < pool->road_.size(); ++i) {
        SCOPED_TRACE("segment " + std::to_string(i));
        std::vector<MeshRenderer*> from, to;
        CollectRenderers(*pool->road_[i], from);
        CollectRenderers(*pool->roadManager_[i], to);
        ASSERT_EQ(from.size(), to.size());
        int baked = 0;
        for (size_t k = 0; k < from.size(); ++k) {
            EXPECT_EQ(to[k]->lightmapIndex, from[k]->lightmapIndex);
            EXPECT_EQ(to[k]->lightmapScaleOffset, from[k]->lightmapScaleOffset);
            if (to[k]->lightmapIndex == static_cast<int>(i)) ++baked;
        }
        EXPECT_GT(baked, 20) << "the road surface and what lies low beside it";
        EXPECT_EQ(pool->roadManager_[i]->GetComponent<MeshRenderer>()->lightmapIndex, static_cast<int>(i));
        // Lamp pools: bright texels, on a mostly dark map.
        const std::vector<uint8_t>& map = set->maps[i];
        ASSERT_EQ(map.size(), static_cast<size_t>(set->width * set->height * 3));
        size_t bright = 0, dark = 0;
        for (const uint8_t t : map) (t > 120 ? bright : dark) += t > 120 || t < 40 ? 1 : 0;
        EXPECT_GT(bright, 50u);
        EXPECT_GT(dark, bright);
    }

    std::vector<SceneObject*> patches;
    game.FindAllWithTag("Patches", patches);
    ASSERT_FALSE(patches.empty());
    std::vector<LightmapBase*> markers;
    game.FindObjectsOfType(markers);
    for (SceneObject* patch : patches) {
        const auto* taken = patch->GetComponent<LightmapInstance>();
        const auto* renderer = patch->GetComponent<MeshRenderer>();
        ASSERT_TRUE(taken && renderer);
        const auto spot = std::find_if(markers.begin(), markers.end(),
                                       [&](LightmapBase* m) { return m->lightmapId == taken->lightmapID; });
        ASSERT_NE(spot, markers.end()) << "a patch whose spot is not on the road";
        const Vec3 under = (*spot)->transform().position(), at = patch->transform().position();
        EXPECT_NEAR(under.x, at.x, 1e-3f);
        EXPECT_NEAR(under.z, at.z, 1e-3f);
        const auto* source = (*spot)->object().GetComponent<MeshRenderer>();
        EXPECT_GE(renderer->lightmapIndex, 0);
        EXPECT_EQ(renderer->lightmapIndex, source->lightmapIndex);
        EXPECT_EQ(renderer->lightmapScaleOffset, source->lightmapScaleOffset);
        // Handed its spot's marker, it looked through no other.
        ASSERT_EQ(taken->targetLightmaps.size(), 1u);
        EXPECT_EQ(taken->targetLightmaps[0].get(), *spot);
    }

    Ride(0);
    EXPECT_EQ(game.FindObjectOfType<LightmapSet>(), nullptr);
    patches.clear();
    game.FindAllWithTag("Patches", patches);
    ASSERT_FALSE(patches.empty());
    for (SceneObject* patch : patches) {
        EXPECT_EQ(patch->GetComponent<MeshRenderer>()->lightmapIndex, -1);
        EXPECT_TRUE(patch->GetComponent<LightmapInstance>()->targetLightmaps.empty()) << "no light to look for by day";
    }
    const auto* day = game.FindObjectOfType<EnviromentPooling>();
    EXPECT_EQ(day->roadManager_[0]->GetComponent<MeshRenderer>()->lightmapIndex, -1);
}

TEST_F(RideSceneTest, TheEndPanelsShowOneAndFourTenthsSecondsAfterTheEnding) {
    for (const bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "complete" : "failed");
        Ride(0);
        GameManager* manager = GameManager::instance;
        ASSERT_NE(manager, nullptr);
        complete ? manager->BeforeComplete() : manager->beForeFailed();
        SceneObject* panel = complete ? manager->LevelCompletePNL.get() : manager->LevelFailedPNL.get();
        ASSERT_NE(panel, nullptr);
        RunFor(1.35);
        EXPECT_FALSE(panel->activeInHierarchy());
        RunFor(0.1);
        EXPECT_TRUE(panel->activeInHierarchy());
    }
}

// A pause asked for once the ride has ended (the back key, a lost focus) opens no panel over
// the result, and never sets time going under the result panel.
TEST_F(RideSceneTest, PausingAnEndedRideOpensNoPanelAndKeepsTheResultStill) {
    for (const bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "complete" : "failed");
        Ride(0);
        GameManager* manager = GameManager::instance;
        PauseMenu* pause = game.FindObjectOfType<PauseMenu>();
        ASSERT_TRUE(manager && pause && pause->pauseMenu);
        complete ? manager->BeforeComplete() : manager->beForeFailed();
        RunFor(0.5);
        PressBackKey(game);
        RunFor(0.1);
        EXPECT_FALSE(pause->pauseMenu->activeInHierarchy()) << "paused before the result panel";
        EXPECT_EQ(game.clock().timeScale, 1);
        RunFor(1.5);
        SceneObject* panel = complete ? manager->LevelCompletePNL.get() : manager->LevelFailedPNL.get();
        EXPECT_TRUE(panel->activeInHierarchy());
        for (int press = 0; press < 2; ++press) {
            PressBackKey(game);
            RunFor(0.1);
            EXPECT_FALSE(pause->pauseMenu->activeInHierarchy());
            EXPECT_EQ(game.clock().timeScale, 0);
        }
    }
}

// A car standing in the bike's way after the ride has ended: the bike, coasting on, hits it
// hard and crashes (a crash can follow a completion), while the ride keeps the end decided
// first: its own panel on time, never the other, one stage on, time still at the end.
TEST_F(RideSceneTest, AHardHitAfterTheRideHasEndedIsACrashThatKeepsTheDecidedEnd) {
    for (const bool complete : {true, false}) {
        SCOPED_TRACE(complete ? "won" : "time up");
        Ride(0);
        GameManager* manager = GameManager::instance;
        BikeController* bike = BikeController::instance;
        ASSERT_TRUE(manager && bike);
        const int selected = game.store().GetInt(keys::kSelectedStage);
        // An empty road up to full speed, then one car in the way.
        auto* spawner = game.FindObjectOfType<VehicleSpawner>();
        auto* pool = game.FindObjectOfType<VehicleObjectPooler>();
        ASSERT_TRUE(spawner && pool);
        spawner->isActive = false;
        std::vector<TrafficCar*> cars;
        game.FindObjectsOfType(cars);
        for (TrafficCar* c : cars) c->object().SetActive(false);
        InputSystem::Instance->Throttle(true);
        RunFor(8);
        complete ? manager->BeforeComplete() : manager->beForeFailed();
        SceneObject* placed = pool->GetPooledObject(0);
        ASSERT_NE(placed, nullptr);
        SceneObject& car = *placed;
        const Vec3 at = bike->transform().position();
        car.transform().SetPosition({at.x, car.transform().position().y, at.z + 6});
        car.GetComponent<RigidBody>()->SetKinematic(true);  // it stands there
        RunFor(1);
        EXPECT_FALSE(bike->enabled()) << "no crash after the ride had ended";
        EXPECT_TRUE(bike->object().GetComponent<RigidBody>()->isKinematic());
        RunFor(1);  // past the end panel's 1.4 s
        SceneObject* mine = complete ? manager->LevelCompletePNL.get() : manager->LevelFailedPNL.get();
        SceneObject* other = complete ? manager->LevelFailedPNL.get() : manager->LevelCompletePNL.get();
        EXPECT_TRUE(mine->activeInHierarchy());
        EXPECT_FALSE(other->activeInHierarchy());
        EXPECT_EQ(game.clock().timeScale, 0);
        EXPECT_EQ(game.store().GetInt(keys::kSelectedStage), selected + (complete ? 1 : 0)) << "one stage on, not two";
        RunFor(5);  // the crash's own ending, 3 s on, is held still by the end panel
        EXPECT_FALSE(other->activeInHierarchy());
    }
}

// What the ride's frame steps move, read off the scene: the throttle ramp, the steering input
// from a held button, the body's lean, the handlebar, a wheel, the camera's roll, the bike.
struct RidePose {
    float speedFactor, steerInput;
    Quat body, handlebar, wheel, camera;
    float z;
};

RidePose PoseOf(Game& game) {
    const BikeController* bike = BikeController::instance;
    const auto* wheel = bike->object().GetComponentInChildren<WheelRotator>();
    const SceneObject* camera = game.FindByName("Camera");
    return {bike->speedFactor,
            bike->steerInput,
            bike->carBody->transform().rotation(),
            SteeringWheelLean::Instance->target->transform().rotation(),
            wheel ? wheel->transform().rotation() : Quat{},
            camera ? camera->transform().rotation() : Quat{},
            bike->transform().position().z - static_cast<float>(game.origin().shifted())};
}

// While game time stands still (the pause panel, a page covering the game such as an ad), the
// throttle and the steering button held all along move nothing of the ride: the ramp does not
// climb in real time, so the bike takes up on resume exactly where it left off, one frame's
// ramp later, with no lurch.
TEST_F(RideSceneTest, HeldControlsMoveNothingWhileGameTimeStandsStill) {
    for (const bool paused : {true, false}) {
        SCOPED_TRACE(paused ? "pause panel" : "covering page");
        game.store().SetInt(keys::kSteerMode, 0);  // the steering buttons
        Ride(0);
        BikeController* bike = BikeController::instance;
        InputSystem* input = InputSystem::Instance;
        PauseMenu* pause = game.FindObjectOfType<PauseMenu>();
        ASSERT_TRUE(bike && input && pause && bike->carBody && SteeringWheelLean::Instance);
        bike->speedFactor = bike->moveSpeed;  // from the bottom of the ramp
        auto hold = [&](double seconds) {
            for (long i = 0, n = std::lround(seconds / kFrame); i < n; ++i) {
                input->Throttle(true);
                input->Steer(1);
                game.Frame(kFrame);
            }
        };
        hold(0.1);  // mid-ramp and mid-lean
        ASSERT_LT(bike->speedFactor, 5 * bike->moveSpeed);
        SceneObject* cover = nullptr;
        if (paused) {
            pause->Pause();
        } else {
            cover = game.CreateObject("AdPage");
            cover->AddComponent<ScreenCover>();
        }
        game.Frame(kFrame);  // the frame that takes the hold in
        const RidePose before = PoseOf(game);
        hold(2);
        const RidePose after = PoseOf(game);
        EXPECT_EQ(after.speedFactor, before.speedFactor) << "the throttle ramp climbed in real time";
        EXPECT_EQ(after.steerInput, before.steerInput);
        EXPECT_EQ(after.z, before.z);
        // Turns to within rounding: a pull by nothing still renormalises.
        const std::pair<const char*, std::pair<Quat, Quat>> turns[] = {{"body", {before.body, after.body}},
                                                                       {"handlebar", {before.handlebar, after.handlebar}},
                                                                       {"wheel", {before.wheel, after.wheel}},
                                                                       {"camera", {before.camera, after.camera}}};
        for (const auto& [name, pair] : turns) EXPECT_LT(AngleBetween(pair.first, pair.second), 1e-3f) << name;

        paused ? pause->Resume() : game.Remove(cover);
        hold(kFrame);
        EXPECT_NEAR(bike->speedFactor, before.speedFactor + 6000, 1) << "the ramp jumped on resume";
        game.SetTimeScale(1);
    }
}

// The thumb holds the throttle while the steering changes (the throttle button moves), in
// either direction and either throttle mode: the hidden button lets go once, the lifted thumb
// adds nothing, and showing the button again presses nothing.
TEST_F(RideSceneTest, AHeldControlHiddenWhilePressedReleasesExactlyOnce) {
    for (const int from : {0, 1})
        for (const int throttleMode : {0, 1}) {
            SCOPED_TRACE("steering " + std::to_string(from) + ", throttle mode " + std::to_string(throttleMode));
            SceneObject* throttle = RideWithThrottleShown(from, throttleMode);
            ASSERT_NE(throttle, nullptr);
            BikeController* bike = BikeController::instance;
            Button* button = throttle->GetComponent<Button>();
            HoldButton* hold = throttle->GetComponent<HoldButton>();
            ASSERT_TRUE(button && hold);
            int releases = 0;
            hold->onRelease = [release = hold->onRelease, &releases] {
                ++releases;
                release();
            };
            PauseMenu* pause = game.FindObjectOfType<PauseMenu>();

            button->pressed = true;  // as the frontend marks the button under a thumb
            RunFor(0.1);
            ASSERT_TRUE(bike->isThrottle);
            // The other thumb opens the pause panel and picks the other steering.
            pause->Pause();
            RunFor(0.1);
            pause->SteerMode(1 - from);
            RunFor(0.1);
            pause->Resume();
            RunFor(0.1);
            EXPECT_FALSE(throttle->activeInHierarchy());
            EXPECT_FALSE(bike->isThrottle);
            EXPECT_EQ(releases, 1);

            button->pressed = false;  // the thumb lifts from where the button was
            RunFor(0.1);
            pause->SteerMode(from);
            RunFor(0.1);
            EXPECT_TRUE(throttle->activeInHierarchy());
            EXPECT_FALSE(bike->isThrottle);
            EXPECT_EQ(releases, 1);
        }
}

// The thumb still holds the throttle as the ride ends: the controls hide and let go once. A
// pause and a steering switch and back before the end panel must leave them hidden: shown
// again, the throttle would come back on under that thumb.
TEST_F(RideSceneTest, AThrottleHeldAsTheRideEndsStaysOffThroughASteeringSwitch) {
    for (const int from : {0, 1})
        for (const int throttleMode : {0, 1}) {
            SCOPED_TRACE("steering " + std::to_string(from) + ", throttle mode " + std::to_string(throttleMode));
            SceneObject* throttle = RideWithThrottleShown(from, throttleMode);
            ASSERT_NE(throttle, nullptr);
            BikeController* bike = BikeController::instance;
            InputSystem* input = InputSystem::Instance;
            Button* button = throttle->GetComponent<Button>();
            button->pressed = true;
            RunFor(0.1);
            ASSERT_TRUE(bike->isThrottle);

            GameManager::instance->beForeFailed();
            RunFor(0.1);
            EXPECT_FALSE(input->controlsParent->activeInHierarchy());
            EXPECT_FALSE(bike->isThrottle);
            PauseMenu* pause = game.FindObjectOfType<PauseMenu>();
            pause->Pause();
            pause->SteerMode(1 - from);
            RunFor(0.1);
            pause->SteerMode(from);
            RunFor(0.1);
            EXPECT_FALSE(input->controlsParent->activeInHierarchy()) << "the controls came back after the ending";
            EXPECT_FALSE(bike->isThrottle);
            EXPECT_EQ(game.store().GetInt(keys::kSteerMode), from) << "the choice is still saved";
            button->pressed = false;
        }
}

}  // namespace
}  // namespace ls::scenes
