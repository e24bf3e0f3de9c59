#include "world/ride_record_keeper.h"

#include "core/game.h"
#include "core/keys.h"
#include "core/saturating.h"
#include "ride/bike_controller.h"
#include "world/collision_controller.h"

namespace ls {

void RideRecordKeeper::Start() {
    // The stage is read before anything of the ride moves it on: completing one selects the next.
    kind_ = StoredRideKind(store(), road);
    outcome_.before = outcome_.after = StoredRecords(store(), kind_);
    coinsAtStart_ = store().GetInt(keys::kCoins);
}

void RideRecordKeeper::AfterUpdate() {
    const BikeController* bike = BikeController::instance;
    if (goAt_ < 0 && bike && bike->timer) goAt_ = game().clock().time;
}

double RideRecordKeeper::ridingSeconds() const {
    if (goAt_ < 0) return 0;
    return (endAt_ >= 0 ? endAt_ : game().clock().time) - goAt_;
}

void RideRecordKeeper::RideEnded(bool complete) {
    if (taken_) return;
    taken_ = true;
    if (goAt_ >= 0) endAt_ = game().clock().time;
    const BikeController* bike = BikeController::instance;
    const auto* rules = bike ? bike->object().GetComponent<CollisionController>() : nullptr;
    figures_.distance = bike ? bike->distanceTravelled : 0;
    figures_.passes = rules ? rules->ScoreCounter : 0;
    figures_.seconds = ridingSeconds();
    // A damaged save can hold any balance, the lowest int included: the difference stops at the
    // type's ends instead of wrapping.
    figures_.coins = SaturatingAdd(store().GetInt(keys::kCoins), -static_cast<int64_t>(coinsAtStart_));
    figures_.complete = complete;
    // A ride that never got going (left in the countdown) sets nothing.
    if (goAt_ < 0) return;
    outcome_ = KeepRecords(store(), kind_, figures_);
    if (outcome_.newBest && onNewBest) onNewBest(kind_);
}

}  // namespace ls
