#pragma once
// The career stage list: stages 0 to "UnlockedStage" open, the rest behind lock markers; a
// tap stores the stage and lets Next on only for an open one; while it is off, the hint says why.
#include <string>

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
    Ref<Label> nextHint;  // why Next is off, empty while it is on

    void VisitRefs(RefVisitor& v) override { v(Levels, selectionIcons, locks, Next, nextMenu, nextHint); }

    // Why stage `stage` (from 0) cannot be ridden with `unlocked` stored: "Stage 5 is locked:
    // complete stage 4 first", "... complete stages 2 to 4 first"; "" for an open stage.
    static std::string WhyNextIsOff(int stage, int unlocked);

    void SelectedLevel(int id);
    void NextBTN();
    void UpdateSelection(int id);

    void Start() override;

private:
    void SetNext(int stage);
    int stageCount() const { return static_cast<int>(Levels.size()); }
};

}  // namespace ls
