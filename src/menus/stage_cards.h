#pragma once
// The faces of the career stage list: each stage's card shows its goal (laid out by the scene),
// a completion mark, its fastest completion and the most coins one completion earned; a locked
// stage's card is greyed under its lock. Refreshed whenever the list shows.
#include <vector>

#include "core/behaviour.h"
#include "core/ui.h"

namespace ls {

class StageCards : public Behaviour {
  public:
    LS_COMPONENT(StageCards)

    struct Card {
        Ref<Image> face;
        std::vector<Ref<Label>> texts;  // greyed with the face
        Ref<SceneObject> done;          // the completion mark
        Ref<SceneObject> record;        // the coin and time row, shown once completed
        Ref<Label> coins, time;
    };
    std::vector<Card> cards;  // by stage
    Color openFace{0.16f, 0.45f, 0.85f, 0.95f}, lockedFace{0.22f, 0.25f, 0.3f, 0.95f};

    void VisitRefs(RefVisitor& v) override {
        for (Card& c : cards) v(c.face, c.texts, c.done, c.record, c.coins, c.time);
    }

    void Refresh();
    void OnEnable() override { Refresh(); }
};

}  // namespace ls
