/*
 * Writes a ride's figures into the end panels, once for each panel, when it is first seen active.
 * Start notes the coin balance and picks the title by mode; AfterUpdate times the ride and watches
 * the panels; Fill writes the rows and leaves the rest to FillBonuses and FillRecords. The panels
 * must be set before Start, which sizes filled_ to match them.
 */
#include "world/ride_summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/game.h"
#include "core/keys.h"
#include "core/ui.h"
#include "ride/bike_controller.h"
#include "ride/game_manager.h"
#include "world/collision_controller.h"
#include "world/pass_bonuses.h"
#include "world/ride_record_keeper.h"
#include "world/world_util.h"

namespace ls {

void RideSummary::VisitRefs(RefVisitor& v) {
    for (Lines& l : panels)
        v(l.panel, l.distance, l.passes, l.time, l.comboBonus, l.speedBonus, l.coins, l.balance, l.bestDistance,
          l.bestPasses, l.bestTime);
    v(missionTitle, crashTitle, reasons, records);
}

void RideSummary::Start() {
    filled_.assign(panels.size(), false);
    // Taken before the ride earns anything; Fill subtracts it from the later balance.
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
    // Fill uses the bike without testing it, relying on this check.
    if (!bike || !manager) return;
    const double now = game().clock().time;
    if (goAt_ < 0 && bike->timer) goAt_ = now;
    // The end counts only after a start, and the first moment seen is kept, so time spent on the
    // panel is not added.
    if (endAt_ < 0 && goAt_ >= 0 && manager->rideEnded) endAt_ = now;
    for (size_t i = 0; i < panels.size(); ++i)
        if (!filled_[i] && panels[i].panel && panels[i].panel->activeInHierarchy()) {
            Fill(panels[i]);
            // The figures stay as first written; later changes to the ride or the balance do not
            // reach this panel.
            filled_[i] = true;
        }
}

void RideSummary::Fill(const Lines& lines) const {
    const BikeController* bike = BikeController::instance;
    const GameManager* manager = GameManager::instance;
    const auto* collisions = bike->object().GetComponent<CollisionController>();
    if (lines.distance) lines.distance->text = DistanceReadout(bike->distanceTravelled);
    if (lines.passes) lines.passes->text = std::to_string(collisions ? collisions->ScoreCounter : 0);
    // The record keeper's time comes first, so the time shown is the one the record was judged by.
    // The times noted here serve scenes without a keeper.
    const double ridden = records ? records->ridingSeconds()
                                  : goAt_ < 0 ? 0 : (endAt_ >= 0 ? endAt_ : game().clock().time) - goAt_;
    const bool timed = records && records->kind().bestIsTime();
    if (lines.time) lines.time->text = TimeText(ridden, timed);
    FillBonuses(lines, manager ? manager->object().GetComponent<PassBonuses>() : nullptr);
    const int balance = store().GetInt(keys::kCoins);
    // Widened before subtracting, so extreme balances cannot overflow an int.
    if (lines.coins)
        lines.coins->text = "+" + std::to_string(static_cast<long long>(balance) - coinsAtStart_);
    if (lines.balance) lines.balance->text = std::to_string(balance);
    FillRecords(lines);
}

void RideSummary::FillBonuses(const Lines& lines, const PassBonuses* bonuses) {
    if (lines.comboBonus) {
        const int coins = bonuses ? bonuses->comboCoins : 0;
        const int best = bonuses ? bonuses->bestCombo : 0;
        // The best chain beside its coins, once there was a chain at all.
        char buf[48];
        // A chain starts at two passes: a best of 3 worth 40 coins reads "x3  +40", and without a
        // chain just "+40".
        if (best >= 2) std::snprintf(buf, sizeof buf, "x%d  +%d", best, coins);
        else std::snprintf(buf, sizeof buf, "+%d", coins);
        lines.comboBonus->text = buf;
    }
    if (lines.speedBonus) lines.speedBonus->text = "+" + std::to_string(bonuses ? bonuses->highSpeedCoins : 0);
}

std::string RideSummary::RecordText(bool newBest, bool any, const std::string& record) {
    if (newBest) return "NEW BEST";
    return any ? "BEST " + record : std::string();
}

std::string RideSummary::TimeText(double seconds, bool hundredths) {
    char buf[48];
    if (hundredths) {
        // Rounded down, never up: 83.456 seconds is 8345 hundredths, split into 1, 23 and 45 for
        // "1:23.45". Negative times read as zero.
        const auto cs = static_cast<long long>(std::floor(std::max(0.0, seconds) * 100));
        std::snprintf(buf, sizeof buf, "%lld:%02lld.%02lld", cs / 6000, cs / 100 % 60, cs % 100);
    } else {
        const auto s = static_cast<long long>(std::floor(std::max(0.0, seconds)));
        std::snprintf(buf, sizeof buf, "%lld:%02lld", s / 60, s % 60);
    }
    return buf;
}

void RideSummary::FillRecords(const Lines& lines) const {
    // Cleared first, since each kind fills just its own rows below and the others must not keep
    // old text.
    for (const Ref<Label>& l : {lines.bestDistance, lines.bestPasses, lines.bestTime})
        if (l) l->text.clear();
    if (!records) return;
    const RecordOutcome& o = records->outcome();
    // The records after the ride, so a row that was not beaten shows the standing best.
    const Records& r = o.after;
    auto set = [&](const Ref<Label>& label, bool newBest, bool any, const std::string& record) {
        if (!label) return;
        label->text = RecordText(newBest, any, record);
        // Colour and weight are set both ways, so a label does not keep an earlier highlight.
        label->color = newBest ? newBestColor : recordColor;
        label->bold = newBest;
    };
    switch (records->kind().type) {
        case RideKind::Type::Stage:
            set(lines.bestTime, o.newBest, r.any(), TimeText(r.best, true));
            break;
        case RideKind::Type::Endless:
            set(lines.bestDistance, o.newBest, r.any(), DistanceReadout(r.best));
            set(lines.bestPasses, o.newBestPasses, r.bestPasses > 0, std::to_string(r.bestPasses));
            break;
        case RideKind::Type::TimeTrial:
            set(lines.bestDistance, o.newBest, r.any(), DistanceReadout(r.best));
            break;
    }
}

}  // namespace ls
