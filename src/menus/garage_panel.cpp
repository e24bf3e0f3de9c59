/*
 * Mirrors the garage's current bike on a panel of ownership marks, stat bars and upgrade rows.
 * Update gathers the bike's state each frame and calls Refresh only when it differs from what was
 * last shown. Bar lengths are shares of the best values in the catalogue, which Start computes
 * once, so a catalogue changed later would keep the old scale.
 */
#include "menus/garage_panel.h"

#include <algorithm>
#include <string>

#include "core/game.h"
#include "core/keys.h"
#include "menus/bike_select.h"
#include "world/stored_choices.h"
#include "world/world_util.h"

namespace ls {

namespace {

// A best of zero gives an empty bar instead of a division by zero; 30 against 40 fills 0.75.
float Share(float value, float best) { return best > 0 ? std::clamp(value / best, 0.0f, 1.0f) : 0; }

}  // namespace

void GaragePanel::VisitRefs(RefVisitor& v) {
    v(garage, ownedMarks, saleInfo, upgradeRows, upgradeHint);
    // The refs inside bars and rows are handed over one by one, so a new ref in either struct
    // needs its own call here.
    for (Bar& b : bars) v(b.stock, b.upgraded);
    for (UpgradeRow& r : rows) {
        for (Ref<Image>& pip : r.pips) v(pip);
        v(r.buy, r.price);
    }
}

BikeStats GaragePanel::BestStats(const BikeCatalog& catalog) {
    UpgradeLevels top;
    top.level.fill(kUpgradeMaxLevel);
    const BikeTuning full = catalog.upgrades.TuningAt(top);
    BikeStats best;
    for (const BikeDef& bike : catalog.bikes) {
        const BikeStats s = StatsOf(bike, full);
        // Each maximum is taken on its own, so the three may come from different bikes, all at the
        // top upgrade levels.
        best.topSpeed = std::max(best.topSpeed, s.topSpeed);
        best.pull = std::max(best.pull, s.pull);
        best.handling = std::max(best.handling, s.handling);
    }
    return best;
}

void GaragePanel::Start() { best_ = BestStats(catalog); }

void GaragePanel::Update() {
    if (!garage) return;
    const int bike = garage->currentID;
    Shown now;
    now.bike = bike;
    now.owned = garage->ShownBikeOwned();
    // The stored bike can differ from the one on the stand, because browsing to a bike that is not
    // owned does not store it.
    now.selected = now.owned && StoredBike(store(), kBikeCount) == bike;
    now.levels = StoredUpgrades(store(), bike);
    // Any bike state Refresh draws from must take part in this comparison, or a change in it would
    // not reach the screen.
    if (now == shown_) return;
    shown_ = now;
    Refresh(bike, now.owned, now.selected, now.levels);
}

void GaragePanel::Refresh(int bike, bool owned, bool selected, const UpgradeLevels& levels) {
    Show(ownedMarks, owned);
    if (ownedMarks)
        if (SceneObject* mark = ownedMarks->Find("Selected")) mark->SetActive(selected);
    Show(saleInfo, !owned);
    Show(upgradeRows, owned);
    Show(upgradeHint, !owned);

    // For a bike outside the catalogue the marks above still follow ownership, while bars and rows
    // keep their last state.
    if (bike < 0 || bike >= static_cast<int>(catalog.bikes.size())) return;
    const BikeDef& def = catalog.bikes[static_cast<size_t>(bike)];
    const BikeStats stock = StatsOf(def, {});
    const BikeStats tuned = StatsOf(def, catalog.upgrades.TuningAt(levels));
    const std::array<float, 3> stockShare{Share(stock.topSpeed, best_.topSpeed), Share(stock.pull, best_.pull),
                                          Share(stock.handling, best_.handling)};
    const std::array<float, 3> tunedShare{Share(tuned.topSpeed, best_.topSpeed), Share(tuned.pull, best_.pull),
                                          Share(tuned.handling, best_.handling)};
    for (size_t i = 0; i < bars.size(); ++i) {
        if (bars[i].stock) bars[i].stock->fillAmount = stockShare[i];
        if (bars[i].upgraded) bars[i].upgraded->fillAmount = tunedShare[i];
    }

    for (UpgradeKind kind : kUpgradeKindsInOrder) {
        // The row is picked by the enum's value, so `rows` must be filled in that order.
        UpgradeRow& row = rows[static_cast<size_t>(kind)];
        const int level = levels[kind];
        // Level 2 of 3 lights the first two pips and leaves the third off.
        for (int i = 0; i < kUpgradeMaxLevel; ++i)
            if (row.pips[static_cast<size_t>(i)]) row.pips[static_cast<size_t>(i)]->tint = i < level ? pipOn : pipOff;
        const bool more = level < kUpgradeMaxLevel;
        // Depends on the level alone: with too few coins the button stays clickable, and the
        // purchase opens the coin shop.
        if (row.buy) row.buy->interactable = more;
        if (row.price) row.price->text = more ? std::to_string(catalog.upgrades.PriceOfNext(kind, level)) : "MAX";
    }
}

}  // namespace ls
