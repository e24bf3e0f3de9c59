#include "world/opposite_lane_bonus.h"

#include <cstdio>

#include "core/game.h"
#include "core/saturating.h"
#include "core/ui.h"
#include "ride/bike_controller.h"
#include "ride/ride_bonus.h"
#include "world/world_util.h"

namespace ls {

void OppositeLaneBonus::Wake() {
    instance = this;
    // The running figure is written in place, so riding in the lane costs the frame nothing.
    if (amount) amount->text.reserve(32);
    Show(display, false);
}

void OppositeLaneBonus::OnRemoved() {
    if (instance == this) instance = nullptr;
}

void OppositeLaneBonus::OnDisable() { Show(display, false); }

bool OppositeLaneBonus::Earns(float x, float speed) const { return x >= oncomingLeft && x < oncomingRight && speed >= bonusSpeed; }

void OppositeLaneBonus::Update() {
    const BikeController* bike = BikeController::instance;
    // From "GO !" until the ride ends or the bike crashes.
    const bool riding = bike && bike->enabled() && !bike->stopUpdate;
    const bool earning = riding && Earns(bike->transform().position().x, bike->currentSpeed);
    if (earning) {
        // A whole second pays; its parts carry over to the next stay in the lane.
        const int whole = WholeSecondsAdded(seconds, time().dt());
        if (whole > 0) Pay(whole * coinsPerSecond);
    } else {
        streakCoins_ = 0;
    }
    ShowStreak(earning);
}

// Coins on top of the ride's, without a pass's sound and buzz.
void OppositeLaneBonus::Pay(int bonus) {
    coins = SaturatingAdd(coins, bonus);
    streakCoins_ = SaturatingAdd(streakCoins_, bonus);
    PayRideBonus(store(), bonus);
}

void OppositeLaneBonus::ShowStreak(bool earning) {
    ShowBonusStreak(display, amount, streakCoins_, shownCoins_, earning);
}

}  // namespace ls
