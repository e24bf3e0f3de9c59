#pragma once
// What the garage says about the bike on the stand: OWNED and SELECTED for a bike the player
// has, its price and the videos watched toward it for one they have not, bars for its top
// speed, pull and handling (the part its upgrades add shown apart), and the upgrade rows with
// each kind's level and the price of the next.
#include <array>
#include <vector>

#include "core/behaviour.h"
#include "core/ui.h"
#include "ride/bike_catalog.h"

namespace ls {

class BikeSelect;

class GaragePanel : public Behaviour {
public:
    LS_COMPONENT(GaragePanel)

    // A stat's bar: the stock bike's share and, behind it, the upgraded bike's.
    struct Bar {
        Ref<Image> stock, upgraded;
    };
    struct UpgradeRow {
        std::array<Ref<Image>, kUpgradeMaxLevel> pips;  // one per level, lit when bought
        Ref<Button> buy;
        Ref<Label> price;  // the button's caption: the next level's coins, or MAX
    };

    Ref<BikeSelect> garage;
    BikeCatalog catalog;
    Ref<SceneObject> ownedMarks;  // OWNED and SELECTED, for a bike the player has
    Ref<SceneObject> saleInfo;    // price and videos, for one they have not
    std::array<Bar, 3> bars;      // top speed, pull, handling
    std::array<UpgradeRow, kUpgradeKinds> rows;
    Ref<SceneObject> upgradeRows;  // the rows, shown for an owned bike
    Ref<SceneObject> upgradeHint;  // what to do first, shown for one not owned
    Color pipOn{1, 0.82f, 0.25f, 1}, pipOff{1, 1, 1, 0.18f};

    void VisitRefs(RefVisitor& v) override;

    void Start() override;
    // Refreshes what changed since the last frame: the bike shown, its ownership, its levels.
    void Update() override;

    // The best each stat reaches over the catalog with every upgrade: a full bar.
    static BikeStats BestStats(const BikeCatalog& catalog);

private:
    void Refresh(int bike, bool owned, bool selected, const UpgradeLevels& levels);

    BikeStats best_;
    struct Shown {
        int bike = -1;
        bool owned = false, selected = false;
        UpgradeLevels levels;
        bool operator==(const Shown&) const = default;
    } shown_;
};

}  // namespace ls
