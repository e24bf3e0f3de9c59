#pragma once
// A plain level list: one button per level, locks above "UnlockedLevel", and a select button
// that loads the highlighted level's scene (level k is scene k + 1).
#include "core/behaviour.h"
#include "core/ui.h"
#include "menus/selection_list.h"

namespace ls {

class newSelectionAI : public Behaviour {
public:
    LS_COMPONENT(newSelectionAI)

    std::vector<Ref<Button>> levelButtons;
    ObjectList lockIcons;
    ObjectList selectionIcons;
    Ref<Button> selectButton;
    int unlockedLevel = 0;

    void VisitRefs(RefVisitor& v) override { v(levelButtons, lockIcons, selectionIcons, selectButton); }

    void SelectLevel(int i);
    void PlaySelectedLevel();

    void Start() override;
};

}  // namespace ls
