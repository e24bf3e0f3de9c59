#pragma once
// The career stage list: stages 0 to "UnlockedStage" open, the rest behind lock markers; a
// tap stores the stage and lets Next on only for an open one.
#include "core/behaviour.h"
#include "core/ui.h"
#include "menus/selection_list.h"

namespace ls {

class levelSelection : public Behaviour {
public:
    LS_COMPONENT(levelSelection)

    ObjectList Levels;          // one entry per stage
    ObjectList selectionIcons;  // one highlight per stage
    ObjectList locks;           // one lock marker per stage
    Ref<Button> Next;
    Ref<SceneObject> nextMenu;

    void VisitRefs(RefVisitor& v) override { v(Levels, selectionIcons, locks, Next, nextMenu); }

    void SelectedLevel(int id);
    void NextBTN();
    void UpdateSelection(int id);

    void Start() override;

private:
    int stageCount() const { return static_cast<int>(Levels.size()); }
};

}  // namespace ls
