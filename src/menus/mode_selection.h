#pragma once
// The mode panel: highlights the chosen mode, stores a tap at once, and goes on to the career
// stage list for mode 0 or to the next panel for the others.
#include "core/behaviour.h"
#include "menus/selection_list.h"

namespace ls {

class ModeSelection : public Behaviour {
public:
    LS_COMPONENT(ModeSelection)

    ObjectList selectionIcons;  // one per mode, modes 0..3
    int currentID = 0;
    Ref<SceneObject> nextMenu;   // after a mode other than 0
    Ref<SceneObject> careerPNL;  // after mode 0

    void VisitRefs(RefVisitor& v) override { v(selectionIcons, nextMenu, careerPNL); }

    void SelectItem(int id);
    void NextBTN();
    void UpdateSelection(int id);

    void Start() override;
};

}  // namespace ls
