#pragma once
// Two-way roads: riding in an oncoming lane fast enough pays a bonus for every second of it,
// on top of the ride's coins, with the running bonus on the heads-up display while the bike
// is there. Also counts the close passes of oncoming cars.
#include "core/behaviour.h"

namespace ls {

class Label;
class SceneObject;

class OppositeLaneBonus : public Behaviour {
  public:
    LS_COMPONENT(OppositeLaneBonus)

    static inline OppositeLaneBonus* instance = nullptr;

    // x (metres) of the left and right edges of the oncoming lanes; the shoulder beyond pays nothing
    float oncomingLeft = 0, oncomingRight = 0;
    float bonusSpeed = 43;     // m/s along the road from which the lane pays
    int coinsPerSecond = 25;   // paid for each whole second ridden there
    Ref<SceneObject> display;  // the HUD box, shown while the bike earns
    Ref<Label> amount;         // its running bonus

    double seconds = 0;      // ridden in an oncoming lane at bonus speed this ride
    int coins = 0;           // paid for it this ride
    int oncomingPasses = 0;  // close passes of oncoming cars this ride

    void VisitRefs(RefVisitor& v) override { v(display, amount); }

    void Wake() override;
    void OnRemoved() override;
    void OnDisable() override;
    void Update() override;

    // Whether the bike at `x` going `speed` m/s along the road earns the bonus.
    bool Earns(float x, float speed) const;

  private:
    void Pay(int bonus);
    void ShowStreak(bool earning);

    int streakCoins_ = 0;  // paid since the bike last came into the lane
    int shownCoins_ = -1;
};

}  // namespace ls
