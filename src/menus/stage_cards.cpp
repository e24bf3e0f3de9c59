#include "menus/stage_cards.h"

#include "core/scene_object.h"
#include "world/ride_records.h"
#include "world/ride_summary.h"
#include "world/stored_choices.h"

namespace ls {

void StageCards::Refresh() {
    const int unlocked = StoredUnlockedStage(store());
    for (size_t i = 0; i < cards.size(); ++i) {
        const Card& c = cards[i];
        const int stage = static_cast<int>(i);
        const bool open = StageOpen(store(), stage);
        // Completing the highest open stage opens the next, so every stage below it is done.
        const bool completed = stage < unlocked;
        const Records r = StoredRecords(store(), {RideKind::Type::Stage, stage});
        if (c.face) c.face->tint = open ? openFace : lockedFace;
        for (const Ref<Label>& t : c.texts)
            if (t) t->color.a = open ? 1.0f : 0.45f;
        if (c.done) c.done->SetActive(completed);
        if (c.record) c.record->SetActive(completed);
        if (c.coins) c.coins->text = std::to_string(r.bestCoins);
        // A stage completed before records were kept has no time yet.
        if (c.time) c.time->text = r.any() ? RideSummary::TimeText(r.best, true) : "-:--";
    }
}

}  // namespace ls
