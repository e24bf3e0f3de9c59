/*
 * Takes a snapshot of the ride from the live singletons: the race manager, the bike and the
 * opposite-lane bonus. Each is looked up on its own and may be absent, in which case its fields
 * keep the defaults, so a call outside a ride returns "running" with inRide false.
 */
#include "play/ride_status.h"

#include "core/scene_object.h"
#include "ride/bike_controller.h"
#include "ride/game_manager.h"
#include "world/collision_controller.h"
#include "world/opposite_lane_bonus.h"
#include "world/pass_bonuses.h"

namespace ls::play {

RideStatus ReadRideStatus() {
    RideStatus r;
    if (const GameManager* gm = GameManager::instance) {
        r.inRide = true;
        // The end is read from which panel shows, and the complete panel wins if both do.
        if (gm->LevelCompletePNL && gm->LevelCompletePNL->activeInHierarchy()) r.result = "complete";
        else if (gm->LevelFailedPNL && gm->LevelFailedPNL->activeInHierarchy()) r.result = "failed";
        // The index in the list is the reason's number, so empty slots are skipped without
        // renumbering.
        for (size_t i = 0; i < gm->Reason.size(); ++i)
            if (gm->Reason[i] && gm->Reason[i]->activeSelf()) r.reasons.push_back(static_cast<int>(i));
        if (const auto* bonuses = gm->object().GetComponent<PassBonuses>()) {
            r.bestCombo = bonuses->bestCombo;
            r.bonusCoins = bonuses->comboCoins + bonuses->highSpeedCoins;
        }
    }
    if (const BikeController* bike = BikeController::instance) {
        r.distance = bike->distanceTravelled;
        r.speed = bike->currentSpeed;
        // A disabled bike controller is what counts as a crash here.
        r.crashed = !bike->enabled();
        if (const auto* rules = bike->object().GetComponent<CollisionController>()) {
            r.passes = rules->ScoreCounter;
            r.checkpoints = rules->CheckPointCounterer;
        }
    }
    if (const OppositeLaneBonus* bonus = OppositeLaneBonus::instance) {
        r.oncomingPasses = bonus->oncomingPasses;
        r.oppositeLaneSeconds = bonus->seconds;
    }
    return r;
}

}  // namespace ls::play
