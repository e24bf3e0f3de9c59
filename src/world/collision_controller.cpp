/*
 * Turns the bike's physics callbacks into a wreck, running counts and mission ends. A contact goes
 * through OnContact to Dead, which halts bike, traffic and spawner at once and leaves failing the
 * ride to the ReSpawn routine after a wait. Checkpoints and close passes each raise a counter
 * here, copy it to LevelManager for its on-screen count and, in career mode, compare it with the
 * goal in LevelData. The end of the ride itself is left to GameManager.
 */
#include "world/collision_controller.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "core/game.h"
#include "core/physics/collider.h"
#include "core/physics/physics_world.h"
#include "core/physics/rigid_body.h"
#include "core/ui.h"
#include "ride/bike_controller.h"
#include "ride/game_manager.h"
#include "ride/steering_wheel_lean.h"
#include "world/level_data.h"
#include "world/level_manager.h"
#include "world/pass_bonuses.h"
#include "world/traffic_car.h"
#include "world/vehicle_spawner.h"
#include "world/world_util.h"

namespace ls {

namespace {

constexpr size_t kCrashedReason = 2;
constexpr int kTimeTrialCheckpointSeconds = 20;
constexpr int kCheckpointTimeAfterCrash = 100;

// False when no mission data is live, so a caller may dereference LevelData::Instance after this
// test in the same && chain.
bool MissionIs(std::initializer_list<LevelType> types) {
    const LevelData* data = LevelData::Instance;
    return data && std::ranges::find(types, data->SelectedType) != types.end();
}

// LaneChanges and LaneDrift also read the kinematic flag as a car that no longer drives, so
// freezing a car stops its wandering too.
void Freeze(SceneObject& object) {
    if (auto* body = object.GetComponent<RigidBody>()) body->SetKinematic(true);
}

// First text found depth first: a label, else a 3D text.
bool SetFirstText(SceneObject& root, const std::string& text) {
    if (auto* label = root.GetComponent<Label>()) {
        label->text = text;
        return true;
    }
    if (auto* text3d = root.GetComponent<Text3D>()) {
        text3d->text = text;
        return true;
    }
    for (SceneObject* child : root.children())
        if (SetFirstText(*child, text)) return true;
    return false;
}

}  // namespace

void CollisionController::Start() { vehicleSpawner = game().FindObjectOfType<VehicleSpawner>(); }

void CollisionController::OnContact(const Contact& contact) {
    const bool road = HasTag(*contact.other, "Road");
    const bool traffic = !road && HasTag(*contact.other, "Traffic Car");
    // Other objects neither sound nor crash the bike, however hard the contact; Crash() is the way
    // in for those rules.
    if (!road && !traffic) return;
    PlaySfx("Damage");
    // Also after the ride has ended (a goal reached, time up): the bike coasts on and can still
    // be wrecked; the race manager keeps the end it decided first.
    if (glm::length(contact.relativeVelocity) > deadVelocity) Dead();
    if (traffic) transform().SetRotation(kIdentityQuat);
}

void CollisionController::Dead() {
    // Two hard contacts in one step are one crash.
    if (crashed_) return;
    // Nothing here clears this again, so a bike crashes at most once in the life of this
    // component.
    crashed_ = true;
    BikeController* bike = object().GetComponent<BikeController>();
    if (!bike) bike = BikeController::instance;
    if (bike) bike->steerInput = 0;
    GameManager* gm = GameManager::instance;
    if (gm) Show(gm->healthImage, true);
    if (deadAnimation) deadAnimation->SetBool("Dead", true);
    // Steering is zeroed before the controller is switched off, so no input stays behind in it.
    if (bike) bike->SetEnabled(false);
    Freeze(object());
    StopSfx("Bike");
    StopSfx("Time");
    if (SteeringWheelLean* bar = SteeringWheelLean::Instance) {
        bar->Rotation = true;
        bar->steerInput = 0;
    }
    PlaySfx("Crash");

    std::vector<SceneObject*> cars;
    game().FindAllWithTag("Traffic Car", cars);
    trafficVehicles.assign(cars.begin(), cars.end());
    for (SceneObject* car : cars) {
        Freeze(*car);
        // A car in the middle of a lane change would otherwise go on sliding sideways.
        if (auto* driver = car->GetComponent<TrafficCar>()) driver->isActive = false;
    }
    if (vehicleSpawner) vehicleSpawner->isActive = false;
    if (gm)
        if (auto* bonuses = gm->object().GetComponent<PassBonuses>()) bonuses->Wreck();
    StartRoutine(ReSpawn());
}

// Brings no bike back: after the wait it shows the crash reason and fails the ride.
Routine CollisionController::ReSpawn() {
    PlaySfx("Damage");
    co_await WaitSeconds{respawnTime};
    // Looked up only after the wait, since the manager seen at the crash may be gone by then.
    GameManager* gm = GameManager::instance;
    if (!gm) co_return;
    // A list with fewer than three reasons shows none, but the ride still fails.
    if (kCrashedReason < gm->Reason.size()) Show(gm->Reason[kCrashedReason], true);
    gm->beForeFailed();
    gm->checkpointTime = kCheckpointTimeAfterCrash;
}

// Counts on leaving a checkpoint, not on entering it. The career goal needs more than CheckPoints:
// with 5 set, the sixth volume left completes the mission.
void CollisionController::OnTriggerLeave(Collider& other) {
    const int mode = CurrentMode(store());
    if (HasTag(other, "Check")) {
        ++CheckPointCounterer;
        if (LevelManager::instance) LevelManager::instance->Check = CheckPointCounterer;
        if (mode == kTimeTrialMode) {
            log().Debug("collision");
            // Replaces the time rather than adding to it: 7 seconds left become 20, and so would
            // 30.
            if (GameManager::instance) GameManager::instance->checkpointTime = kTimeTrialCheckpointSeconds;
            StopSfx("Time");
        }
    }
    // Tested on every volume left, whatever it is; the race manager ends a ride only once.
    if (mode == kCareerMode && MissionIs({LevelType::PointsINTime}) &&
        CheckPointCounterer > LevelData::Instance->CheckPoints && GameManager::instance)
        GameManager::instance->BeforeComplete();
}

void CollisionController::SpawnScorePopup(int score) {
    ++ScoreCounter;
    if (LevelManager::instance) LevelManager::instance->pass = ScoreCounter;
    if (scorePopup) {
        const Transform* at = scorePosition ? &scorePosition->transform() : &transform();
        SceneObject* popup = game().Instantiate(*scorePopup, at->position(), at->rotation());
        // A score of 100 reads "100 + "; a template without any text is still spawned, just
        // unchanged.
        SetFirstText(*popup, std::to_string(score) + " + ");
    }
    // Unlike the checkpoint goal, this one is met on reaching the number: with FastPasses at 10,
    // the tenth pass completes the mission.
    if (CurrentMode(store()) == kCareerMode && MissionIs({LevelType::PassINTime, LevelType::PassINDistance}) &&
        ScoreCounter >= LevelData::Instance->FastPasses && GameManager::instance)
        GameManager::instance->BeforeComplete();
}

}  // namespace ls
