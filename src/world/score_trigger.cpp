#include "world/score_trigger.h"

#include "core/game.h"
#include "core/physics/collider.h"
#include "ride/bike_controller.h"
#include "ride/game_manager.h"
#include "core/store.h"
#include "world/collision_controller.h"
#include "world/oncoming_car.h"
#include "world/pass_bonuses.h"
#include "world/world_util.h"

namespace ls {

void ScoreTrigger::Start() {
    manager = GameManager::instance ? GameManager::instance : game().FindObjectOfType<GameManager>();
    if (manager && !bonuses) bonuses = manager->object().GetComponent<PassBonuses>();
}

// Re-armed each time its object is shown: a pooled car pays once per trip down the road.
void ScoreTrigger::OnEnable() { entered = false; }

std::span<const std::string_view> ScoreTrigger::TriggerTagsHeard() const {
    static constexpr std::string_view kHeard[] = {"Player"};
    return kHeard;
}

void ScoreTrigger::OnTriggerEnter(Collider& other) {
    if (entered || !HasTag(other, "Player")) return;
    SceneObject& bike = BodyObject(other);
    const auto* controller = bike.GetComponentInParent<BikeController>();
    if (!controller || controller->currentSpeed < scoreSpeed) return;
    scoreTemp = awardedScore;
    {
        // The pass and a bonus it earns reach the save together.
        StoreStep step(store());
        if (manager) manager->AddScore(scoreTemp);
        if (bonuses) bonuses->Pass(controller->currentSpeed);
    }
    entered = true;
    if (auto* car = object().GetComponentInParent<OncomingCar>()) car->Passed();
    if (auto* collisions = bike.GetComponentInParent<CollisionController>()) collisions->SpawnScorePopup(scoreTemp);
}

}  // namespace ls
