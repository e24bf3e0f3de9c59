/*
 * Adds a cover on enable and removes it on disable, with holding_ ignoring repeated calls.
 */
#include "core/screen_cover.h"

#include "core/game.h"

namespace ls {

void ScreenCover::OnEnable() {
    if (holding_) return;
    holding_ = true;
    game().AddCover();
}

void ScreenCover::OnDisable() {
    if (!holding_) return;
    holding_ = false;
    game().RemoveCover();
}

}  // namespace ls
