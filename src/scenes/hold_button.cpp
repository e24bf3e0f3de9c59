/*
 * Compares the button with its state in the last frame to report changes; the first frame down
 * calls onPress and then onHold.
 */
#include "scenes/hold_button.h"

namespace ls::scenes {

void HoldButton::Update() {
    const bool down = button && button->pressed && button->interactable;
    if (down && !held_ && onPress) onPress();
    if (down && onHold) onHold();
    if (!down && held_ && onRelease) onRelease();
    held_ = down;
}

void HoldButton::OnDisable() {
    if (held_ && onRelease) onRelease();
    held_ = false;
}

}  // namespace ls::scenes
