/*
 * Shows a segment's checkpoint gate in the modes that use it and, when the player's collider
 * enters, hands the segment's root to the road pool. Wake settles the gate, and Start finds the
 * pool that OnTriggerEnter then calls.
 */
#include "world/next_trigger.h"

#include "core/game.h"
#include "core/physics/collider.h"
#include "world/enviroment_pooling.h"
#include "world/level_data.h"
#include "world/world_util.h"

namespace ls {

void NextTrigger::Wake() {
    const int mode = CurrentMode(store());
    if (mode == kTimeTrialMode) Show(blue, true);
    // Without level data a career ride leaves the gate as it was.
    if (mode == kCareerMode && LevelData::Instance && LevelData::Instance->SelectedType == LevelType::PointsINTime)
        Show(blue, true);
}

void NextTrigger::Start() { enviromentPooling = game().FindObjectOfType<EnviromentPooling>(); }

std::span<const std::string_view> NextTrigger::TriggerTagsHeard() const {
    static constexpr std::string_view kHeard[] = {"Player"};
    return kHeard;
}

void NextTrigger::OnTriggerEnter(Collider& other) {
    if (!HasTag(other, "Player")) return;
    if (enviromentPooling) enviromentPooling->PoolEnviroment(root.get());
    if (CurrentMode(store()) == kTimeTrialMode) StopSfx("Time");
}

}  // namespace ls
