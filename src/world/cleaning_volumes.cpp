/*
 * Trigger volumes that clear away what enters them: each names the tag it hears, then checks that
 * tag again on entry before removing or deactivating the object.
 */
#include "world/cleaning_volumes.h"

#include "core/game.h"
#include "core/physics/collider.h"

namespace ls {

std::span<const std::string_view> DeadTrigger::TriggerTagsHeard() const {
    // Static because the returned span only points at the array, which must outlive the call.
    static constexpr std::string_view kHeard[] = {"Traffic Car"};
    return kHeard;
}

void DeadTrigger::OnTriggerEnter(Collider& other) {
    SceneObject& entering = other.object();
    if (entering.CompareTag("Traffic Car")) game().Remove(&entering);
}

std::span<const std::string_view> OPTScript::TriggerTagsHeard() const {
    static constexpr std::string_view kHeard[] = {"Traffic Car"};
    return kHeard;
}

void OPTScript::OnTriggerEnter(Collider& other) {
    SceneObject& entering = other.object();
    // Switched off rather than removed, unlike in DeadTrigger, so the object is not handed to
    // Remove here.
    if (entering.CompareTag("Traffic Car")) entering.SetActive(false);
}

std::span<const std::string_view> Paches::TriggerTagsHeard() const {
    static constexpr std::string_view kHeard[] = {"Patches"};
    return kHeard;
}

void Paches::OnTriggerEnter(Collider& other) {
    SceneObject& entering = other.object();
    if (entering.CompareTag("Patches")) game().Remove(&entering);
}

}  // namespace ls
