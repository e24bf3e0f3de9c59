#include "world/loading_screen.h"

#include "core/game.h"

namespace ls {

void LoadingScreen::OnEnable() {
    game().tweens().Cancel(fill_);
    if (fillImg) fillImg->fillAmount = 0;
    // Owned by this component, so a panel without a bar still loads its scene.
    fill_ = game().tweens().Value(
        *this, 0, 1, kFillSeconds,
        [this](float v) {
            if (fillImg) fillImg->fillAmount = v;
        },
        [this] { game().LoadScene(sceneNum); });
}

// A panel hidden before its bar is full loads nothing.
void LoadingScreen::OnDisable() {
    game().tweens().Cancel(fill_);
    fill_ = {};
}

}  // namespace ls
