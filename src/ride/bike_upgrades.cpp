#include "ride/bike_upgrades.h"

#include <algorithm>

#include "core/clock.h"
#include "core/keys.h"
#include "core/scene_object.h"
#include "core/store.h"
#include "ride/bike_catalog.h"
#include "ride/bike_controller.h"
#include "ride/tyre_grip.h"

namespace ls {

namespace {

// The speed the garage's pull is timed to: the least a close pass pays at.
constexpr float kPullTimedTo = 43;
constexpr float kPullLongestTimed = 60;  // seconds; a bike that never gets there reads as none

// What level `level` (1 to 3) sets, or `none` at level 0.
float AtLevel(const std::array<float, kUpgradeMaxLevel>& levels, int level, float none) {
    return level <= 0 ? none : levels[static_cast<size_t>(std::min(level, kUpgradeMaxLevel) - 1)];
}

// Seconds from standing to `speed` at full throttle, by the controller's ramp, the body's
// drag and the runtime's force rule (a frame's force acts over the next physics step).
float SecondsTo(float speed, float moveSpeed, float mass, float drag, float pull, float step) {
    float v = 0, factor = moveSpeed, t = 0;
    while (v < speed && t < kPullLongestTimed) {
        factor = std::min(factor + step * kRampUp * pull, kRampCeiling * moveSpeed);
        v += kForceScale * (moveSpeed + factor) * step * step / mass;
        v *= std::max(0.0f, 1.0f - drag * step);
        t += step;
    }
    return t;
}

}  // namespace

std::string_view UpgradeName(UpgradeKind kind) { return keys::kBikeUpgradeNames[static_cast<size_t>(kind)]; }

int UpgradeCatalog::PriceOfNext(UpgradeKind kind, int level) const {
    if (level < 0 || level >= kUpgradeMaxLevel) return 0;
    return prices[static_cast<size_t>(kind)][static_cast<size_t>(level)];
}

BikeTuning UpgradeCatalog::TuningAt(const UpgradeLevels& levels) const {
    BikeTuning t;
    t.push = AtLevel(enginePush, levels[UpgradeKind::Engine], 1);
    t.pull = AtLevel(enginePull, levels[UpgradeKind::Engine], 1);
    t.brakeGrip = AtLevel(brakeGrip, levels[UpgradeKind::Brakes], 0);
    t.steer = AtLevel(handlingSteer, levels[UpgradeKind::Handling], 1);
    t.grip = AtLevel(handlingGrip, levels[UpgradeKind::Handling], 1);
    return t;
}

int StoredUpgradeLevel(const Store& store, int bike, UpgradeKind kind) {
    return std::clamp(store.GetInt(keys::BikeUpgradeKey(bike, UpgradeName(kind))), 0, kUpgradeMaxLevel);
}

UpgradeLevels StoredUpgrades(const Store& store, int bike) {
    UpgradeLevels levels;
    for (UpgradeKind kind : kUpgradeKindsInOrder) levels[kind] = StoredUpgradeLevel(store, bike, kind);
    return levels;
}

void ApplyTuning(SceneObject& bike, const BikeTuning& tuning) {
    if (auto* controller = bike.GetComponent<BikeController>()) {
        controller->moveSpeed *= tuning.push;
        controller->pullFactor = tuning.pull;
        controller->steerFactor = tuning.steer;
    }
    if (auto* tyres = bike.GetComponent<TyreGrip>()) {
        tyres->sideGrip *= tuning.grip;
        tyres->brakeGrip = tuning.brakeGrip;
    }
}

BikeStats StatsOf(const BikeDef& bike, const BikeTuning& tuning) {
    const auto step = static_cast<float>(Clock{}.fixedDeltaTime);
    const float moveSpeed = bike.moveSpeed * tuning.push;
    BikeStats s;
    // Full force against drag: per second the force gives kForceScale * force * step / mass.
    const float fullForce = (kRampCeiling + 1) * moveSpeed;
    s.topSpeed = bike.drag > 0 ? kForceScale * fullForce * step / (bike.mass * bike.drag) : 0;
    s.pull = 1 / SecondsTo(std::min(kPullTimedTo, 0.9f * s.topSpeed), moveSpeed, bike.mass, bike.drag, tuning.pull,
                           step);
    // A full steer's sideways push per second, and how much of the slide the tyres take away.
    s.handling = kSteerScale * step / bike.mass * tuning.steer * bike.sideGrip * tuning.grip;
    return s;
}

}  // namespace ls
