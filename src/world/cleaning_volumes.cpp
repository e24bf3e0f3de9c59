#include "world/cleaning_volumes.h"

#include "core/game.h"
#include "core/physics/collider.h"

namespace ls {

void DeadTrigger::OnTriggerEnter(Collider& other) {
    SceneObject& entering = other.object();
    if (entering.CompareTag("Traffic Car")) game().Remove(&entering);
}

void OPTScript::OnTriggerEnter(Collider& other) {
    SceneObject& entering = other.object();
    if (entering.CompareTag("Traffic Car")) entering.SetActive(false);
}

void Paches::OnTriggerEnter(Collider& other) {
    SceneObject& entering = other.object();
    if (entering.CompareTag("Patches")) game().Remove(&entering);
}

}  // namespace ls
