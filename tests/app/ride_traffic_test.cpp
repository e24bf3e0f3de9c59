// Traffic as a rider meets it, in real headless rides of the real scenes: cars on the road from
// the first seconds, close passes paid only beside a car, and a chase camera that no car
// ever reaches.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "app/headless_ride.h"
#include "core/game.h"
#include "core/physics/collider.h"
#include "core/physics/rigid_body.h"
#include "core/render_components.h"
#include "core/ui.h"
#include "ride/bike_controller.h"
#include "ride/game_manager.h"
#include "ride/input_system.h"
#include "support/game_content.h"
#include "world/collision_controller.h"
#include "world/traffic_car.h"
#include "world/vehicle_object_pooler.h"
#include "world/vehicle_spawner.h"

namespace ls::app {
namespace {

using test::GameContent;

RideOptions Ride(int mode, int env = 0) {
    RideOptions o;
    o.mode = mode;
    o.env = env;
    o.seconds = 600;
    return o;
}

std::vector<SceneObject*> Cars(Game& game) {
    std::vector<SceneObject*> cars;
    game.FindAllWithTag("Traffic Car", cars);
    return cars;
}

void StepUntilGo(HeadlessRide& ride, const std::function<void()>& thumbs = {}) {
    while (!BikeController::instance || !BikeController::instance->timer) {
        if (thumbs && InputSystem::Instance) thumbs();
        ride.Step();
    }
}

// From the first frames of a ride the road ahead has traffic on it: a car is in sight (within
// 300 m ahead) within five seconds of "GO !", in every environment.
TEST(EarlyTraffic, ACarIsInSightWithinFiveSecondsOfGo) {
    for (int env = 0; env < static_cast<int>(GameContent()->environments.size()); ++env) {
        SCOPED_TRACE("environment " + std::to_string(env));
        HeadlessRide ride(Ride(1, env), GameContent());
        StepUntilGo(ride);
        const double go = ride.game().clock().time;
        bool seen = false;
        while (!seen && ride.game().clock().time < go + 5) {
            InputSystem::Instance->Throttle(true);
            ride.Step();
            const float bikeZ = BikeController::instance->transform().position().z;
            for (SceneObject* car : Cars(ride.game())) {
                const float ahead = car->transform().position().z - bikeZ;
                seen = seen || (car->activeInHierarchy() && ahead > 0 && ahead < 300);
            }
        }
        EXPECT_TRUE(seen);
    }
}

// A career stage that asks for close passes in 60 s is won from the first seconds: the
// autopilot makes its first pass within ten seconds of "GO !" and completes the stage.
TEST(EarlyTraffic, APassStageIsWonFromTheFirstSeconds) {
    RideOptions options = Ride(0);
    options.stage = 1;  // close passes in 60 s
    options.autopilot = true;
    HeadlessRide ride(options, GameContent());
    StepUntilGo(ride);
    const double go = ride.game().clock().time;
    double firstPass = -1;
    while (!ride.Finished()) {
        ride.Step();
        if (firstPass < 0 && ride.Report().passes > 0) firstPass = ride.game().clock().time - go;
    }
    EXPECT_EQ(ride.Report().result, "complete");
    EXPECT_GE(firstPass, 0);
    EXPECT_LE(firstPass, 10);
}

// One still car on an otherwise empty road, `side` metres off the bike's line, and the bike
// riding straight at full throttle: what it earned and whether it crashed.
struct PassOutcome {
    int coinsEarned;
    int passes;
    bool crashed;
};

PassOutcome RidePastAStillCar(float side) {
    HeadlessRide ride(Ride(1), GameContent());
    auto throttle = [] { InputSystem::Instance->Throttle(true); };
    StepUntilGo(ride, throttle);
    for (int i = 0; i < 240; ++i) {
        throttle();
        ride.Step();
    }
    // Clear the road and stop the spawner, then park one car ahead.
    ride.game().FindObjectOfType<VehicleSpawner>()->isActive = false;
    for (SceneObject* car : Cars(ride.game())) car->SetActive(false);
    SceneObject* car = ride.game().FindObjectOfType<VehicleObjectPooler>()->GetPooledObject(0);
    EXPECT_NE(car, nullptr);
    car->GetComponent<TrafficCar>()->isActive = false;
    const Vec3 bike = BikeController::instance->transform().position();
    car->transform().SetPosition({bike.x + side, 0, bike.z + 120});
    car->GetComponent<RigidBody>()->SetVelocity({0, 0, 0});
    EXPECT_GE(BikeController::instance->currentSpeed, 43);
    const int coins = GameManager::instance->totalScore;
    for (int i = 0; i < 240; ++i) {
        throttle();
        ride.Step();
    }
    const auto* collisions = BikeController::instance->object().GetComponent<CollisionController>();
    return {GameManager::instance->totalScore - coins, collisions->ScoreCounter,
            !BikeController::instance->enabled()};
}

// Riding past a car with half a metre between the flanks pays one close pass.
TEST(ClosePass, PassingCloseBesideACarPays) {
    const auto& sedan = GameContent()->traffic.types[0];
    const float gap = 0.5f;
    for (const float dir : {-1.0f, 1.0f}) {
        SCOPED_TRACE(dir < 0 ? "car on the left" : "car on the right");
        const PassOutcome o = RidePastAStillCar(dir * (sedan.size.x / 2 + 0.35f + gap));
        EXPECT_FALSE(o.crashed);
        EXPECT_EQ(o.passes, 1);
        EXPECT_EQ(o.coinsEarned, GameContent()->traffic.awardedScore);
    }
}

// The pass's popup stays readable: it keeps its distance from the camera while it lives and
// sits inside the lanes, however far out the pass was.
TEST(ClosePass, ThePopupStaysOnScreenAtAReadableDistance) {
    HeadlessRide ride(Ride(1), GameContent());
    auto steerLeft = [] {
        InputSystem::Instance->Throttle(true);
        InputSystem::Instance->Steer(-1);
    };
    StepUntilGo(ride, [] { InputSystem::Instance->Throttle(true); });
    // Out to the left-most lane, where a popup over the bike would sit at the screen's edge.
    while (BikeController::instance->transform().position().x > GameContent()->environments[0].road.laneLeft() + 1) {
        steerLeft();
        ride.Step();
    }
    InputSystem::Instance->SteerUp();
    auto* collisions = BikeController::instance->object().GetComponent<CollisionController>();
    collisions->SpawnScorePopup(105);
    ride.Step();
    SceneObject* popup = nullptr;
    std::vector<Text3D*> texts;
    ride.game().FindObjectsOfType(texts);
    for (Text3D* t : texts)
        if (t->text == "105 + ") popup = &t->object();
    ASSERT_NE(popup, nullptr);
    const Ref<SceneObject> alive(popup);
    const Camera* camera = ride.game().FindObjectOfType<Camera>();
    float nearest = 1e9f, farthest = 0;
    while (alive) {
        InputSystem::Instance->Throttle(true);
        ride.Step();
        if (!alive) break;
        const float d = glm::length(popup->transform().position() - camera->transform().position());
        nearest = std::min(nearest, d);
        farthest = std::max(farthest, d);
        EXPECT_GE(popup->transform().position().x, GameContent()->environments[0].road.laneLeft() + 1.4f);
    }
    EXPECT_GT(nearest, 10) << "never swells up in front of the camera";
    EXPECT_LT(farthest - nearest, 6) << "nor shrinks away behind";
}

// Riding into the back of a car is a crash, and pays nothing: not straight on, not off-centre.
TEST(ClosePass, RidingIntoTheBackOfACarDoesNotPay) {
    const auto& sedan = GameContent()->traffic.types[0];
    for (const float side : {0.0f, sedan.size.x / 2 - 0.1f}) {
        SCOPED_TRACE("off the car's centre by " + std::to_string(side));
        const PassOutcome o = RidePastAStillCar(side);
        EXPECT_TRUE(o.crashed);
        EXPECT_EQ(o.passes, 0);
        EXPECT_EQ(o.coinsEarned, 0);
    }
}

// Overtaking tall trucks and buses, the chase camera never ends up inside a car: the camera's
// position, with room for its near plane, stays outside every traffic collider all ride long.
TEST(ChaseCamera, NoTrafficColliderEverContainsTheCamera) {
    // Only the tallest vehicles, many of them, and no crash to end the ride early.
    auto content = std::make_shared<scenes::SceneContent>(*GameContent());
    std::erase_if(content->traffic.types, [](const scenes::CarTypeDef& t) { return t.size.y < 3; });
    ASSERT_FALSE(content->traffic.types.empty());
    for (scenes::EnvironmentDef& env : content->environments) {
        env.traffic.mix.clear();
        for (size_t i = 0; i < content->traffic.types.size(); ++i) env.traffic.mix.push_back(i);
    }
    content->ride.deadVelocity = 1e9f;
    RideOptions options = Ride(1);
    options.autopilot = true;
    options.seconds = 150;
    options.fps = 30;
    HeadlessRide ride(options, content);
    const Camera* camera = ride.game().FindObjectOfType<Camera>();
    ASSERT_NE(camera, nullptr);
    const float room = camera->nearClip + 0.25f;
    int overtaken = 0, inside = 0;
    std::vector<SceneObject*> behind;
    while (!ride.Finished()) {
        ride.Step();
        const Vec3 eye = camera->transform().position();
        for (SceneObject* car : Cars(ride.game())) {
            if (!car->activeInHierarchy()) continue;
            const Bounds b = car->GetComponent<BoxCollider>()->bounds();
            const Vec3 d = glm::abs(eye - b.center) - b.extents;
            if (d.x < room && d.y < room && d.z < room) ++inside;
            if (b.center.z < eye.z && std::ranges::find(behind, car) == behind.end()) {
                behind.push_back(car);
                ++overtaken;
            }
        }
        std::erase_if(behind, [](SceneObject* car) { return !car->activeInHierarchy(); });
    }
    EXPECT_GT(overtaken, 40) << "the ride went past many tall vehicles";
    EXPECT_EQ(inside, 0);
}

}  // namespace
}  // namespace ls::app
