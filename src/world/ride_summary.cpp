#include "world/ride_summary.h"

#include <cmath>
#include <cstdio>

#include "core/game.h"
#include "core/keys.h"
#include "core/ui.h"
#include "ride/bike_controller.h"
#include "ride/game_manager.h"
#include "world/collision_controller.h"
#include "world/world_util.h"

namespace ls {

void RideSummary::VisitRefs(RefVisitor& v) {
    for (Lines& l : panels) v(l.panel, l.distance, l.passes, l.time, l.coins, l.balance);
    v(missionTitle, crashTitle, reasons);
}

void RideSummary::Start() {
    filled_.assign(panels.size(), false);
    coinsAtStart_ = store().GetInt(keys::kCoins);
    // Only a crash ends an endless ride.
    const int mode = CurrentMode(store());
    const bool endless = mode == 1 || mode == 3;
    if (missionTitle) missionTitle->SetActive(!endless);
    if (crashTitle) crashTitle->SetActive(endless);
    if (reasons) reasons->SetActive(!endless);
}

void RideSummary::AfterUpdate() {
    const BikeController* bike = BikeController::instance;
    const GameManager* manager = GameManager::instance;
    if (!bike || !manager) return;
    const double now = game().clock().time;
    if (goAt_ < 0 && bike->timer) goAt_ = now;
    if (endAt_ < 0 && goAt_ >= 0 && manager->rideEnded) endAt_ = now;
    for (size_t i = 0; i < panels.size(); ++i)
        if (!filled_[i] && panels[i].panel && panels[i].panel->activeInHierarchy()) {
            Fill(panels[i]);
            filled_[i] = true;
        }
}

void RideSummary::Fill(const Lines& lines) const {
    const BikeController* bike = BikeController::instance;
    const auto* collisions = bike->object().GetComponent<CollisionController>();
    char buf[64];
    if (lines.distance) lines.distance->text = DistanceReadout(bike->distanceTravelled);
    if (lines.passes) lines.passes->text = std::to_string(collisions ? collisions->ScoreCounter : 0);
    const double ridden = goAt_ < 0 ? 0 : (endAt_ >= 0 ? endAt_ : game().clock().time) - goAt_;
    const auto seconds = static_cast<long long>(std::floor(ridden));
    std::snprintf(buf, sizeof buf, "%lld:%02lld", seconds / 60, seconds % 60);
    if (lines.time) lines.time->text = buf;
    const int balance = store().GetInt(keys::kCoins);
    if (lines.coins)
        lines.coins->text = "+" + std::to_string(static_cast<long long>(balance) - coinsAtStart_);
    if (lines.balance) lines.balance->text = std::to_string(balance);
}

}  // namespace ls
