/*
 * Connects the buttons at Start and uses the lit icon itself as the record of the chosen level:
 * SelectLevel moves it, and PlaySelectedLevel searches for it to find the scene.
 */
#include "menus/new_selection_ai.h"

#include "core/game.h"
#include "core/keys.h"

namespace ls {

void newSelectionAI::Start() {
    unlockedLevel = store().GetInt(keys::kUnlockedLevel, 0);
    Ref<newSelectionAI> self(this);
    for (size_t a = 0; a < levelButtons.size(); ++a) {
        const int level = static_cast<int>(a);
        ShowEntry(lockIcons, level, unlockedLevel < level);
        ShowEntry(selectionIcons, level, false);
        if (levelButtons[a])
            levelButtons[a]->AddListener([self, level] {
                if (self) self->SelectLevel(level);
            });
    }
    if (selectButton) {
        selectButton->AddListener([self] {
            if (self) self->PlaySelectedLevel();
        });
        // No icon is lit yet, so the button stays off until a level is selected.
        selectButton->interactable = false;
    }
}

void newSelectionAI::SelectLevel(int i) {
    HighlightOnly(selectionIcons, i);
    // A locked level still gets the highlight: with unlockedLevel 2, level 3 lights up but the
    // button is off.
    if (selectButton) selectButton->interactable = unlockedLevel >= i;
}

void newSelectionAI::PlaySelectedLevel() {
    for (size_t k = 0; k < selectionIcons.size(); ++k) {
        if (selectionIcons[k] && selectionIcons[k]->activeSelf()) {
            const int scene = static_cast<int>(k) + 1;
            // A level whose scene number is past the last scene loads nothing.
            if (scene < game().sceneCount()) game().LoadScene(scene);
            return;
        }
    }
}

}  // namespace ls
