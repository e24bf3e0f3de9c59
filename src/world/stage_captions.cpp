#include "world/stage_captions.h"

#include "core/game.h"
#include "core/keys.h"

namespace ls {

void StageCaptions::Start() {
    // The stage the stage manager shows: the same saved choice it reads.
    const int stage = store().GetInt(keys::kSelectedStage);
    // Only a career ride has a stage; an endless ride that leaves the panels as laid out shows none.
    const bool career = store().GetInt(keys::kCurrentMode) == 0;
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
