#include "world/stage_captions.h"

#include "core/game.h"
#include "core/keys.h"
#include "world/stored_choices.h"
#include "world/world_util.h"

namespace ls {

void StageCaptions::Start() {
    // The stage the stage manager shows: the same saved choice it reads.
    const int stage = StoredSelectedStage(store());
    // Only a career ride has a stage; an endless ride that leaves the panels as laid out shows none.
    const bool career = CurrentMode(store()) == kCareerMode;
    bool any = false;
    for (size_t i = 0; i < captions.size(); ++i)
        if (captions[i]) {
            const bool mine = career && static_cast<int>(i) == stage;
            captions[i]->SetActive(mine);
            any = any || mine;
        }
    if (goalBox) goalBox->SetActive(any);
}

}  // namespace ls
