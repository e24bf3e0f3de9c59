#pragma once
// Bonuses on top of a close pass's own coins. Passes within `comboWindow` seconds of each
// other chain into a combo (x2, x3, ...) that pays when its time runs out or the ride ends,
// the k-th pass of the chain adding (k - 1) times `comboLinkBonus` (x2 pays 1, x3 pays 3, x4
// pays 6 of them); a crash wrecks the running combo. A pass above `highSpeed` on the
// read-out also pays `highSpeedBonus` at once. The heads-up display shows a running combo
// with the time it has left; the end panels read the totals.
#include "core/behaviour.h"
#include "core/ui.h"

namespace ls {

class GameManager;

class PassBonuses : public Behaviour {
public:
    LS_COMPONENT(PassBonuses)

    float comboWindow = 3;     // seconds from one pass to the next that keep a chain going
    int comboLinkBonus = 50;   // coins, times the pass's place in the chain less one
    float highSpeed = 100;     // read-out speed (the HUD's KM) above which a pass pays more
    int highSpeedBonus = 50;   // coins per such pass

    Ref<GameManager> manager;   // pays the bonuses; found on start
    Ref<SceneObject> comboBox;  // shown while a chain of two or more runs, and briefly after
    Ref<Label> comboText;       // "x3 COMBO"
    Ref<Label> comboValue;      // what the chain pays: "+150"
    Ref<Image> comboTimer;      // filled by the share of the window left

    // This ride's figures.
    int chain = 0;           // passes in the running chain
    int bestCombo = 0;       // the longest chain, a lone pass counting 1
    int combosPaid = 0;      // chains of two or more paid
    int comboCoins = 0;      // coins the combos paid
    int fastPasses = 0;      // passes above highSpeed
    int highSpeedCoins = 0;  // coins those passes paid

    void VisitRefs(RefVisitor& v) override { v(manager, comboBox, comboText, comboValue, comboTimer); }

    // A scored pass at `speed` (m/s, the read-out's figure), after its own coins were paid.
    void Pass(float speed);
    // The bike crashed: the running chain pays nothing.
    void Wreck();
    // Coins a chain of `passes` pays.
    int ComboBonus(int passes) const;

    void Start() override;
    void Update() override;

private:
    void EndChain();
    void ShowChain();
    bool Settled() const;

    double chainEndsAt_ = 0;  // game time the running chain ends at without another pass
    double hideAt_ = -1;      // game time the shown result of a finished chain goes
    bool wrecked_ = false;
};

}  // namespace ls
