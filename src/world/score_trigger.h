#pragma once
// A close-pass volume: the bike entering it fast enough earns coins at once.
#include "core/behaviour.h"

namespace ls {

class GameManager;
class PassBonuses;

class ScoreTrigger : public Behaviour {
public:
    LS_COMPONENT(ScoreTrigger)

    Ref<GameManager> manager;
    Ref<PassBonuses> bonuses;  // the race manager's, when the ride pays them
    int awardedScore = 105;  // coins per pass
    float scoreSpeed = 43;   // least bike speed that scores, m/s
    bool entered = false;    // paid during this appearance
    int scoreTemp = 0;       // last payment

    void VisitRefs(RefVisitor& v) override { v(manager, bonuses); }

    void Start() override;
    void OnEnable() override;
    void OnTriggerEnter(Collider& other) override;
    std::span<const std::string_view> TriggerTagsHeard() const override;
};

}  // namespace ls
