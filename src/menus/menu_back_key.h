#pragma once
// The phone's back key (Esc on desktop) in the menu: closes the top panel the way its own
// Back button does, and in the main panel asks whether to quit.
#include <vector>

#include "core/behaviour.h"
#include "core/ui.h"

namespace ls {

class SceneObject;

class MenuBackKey : public Behaviour {
public:
    LS_COMPONENT(MenuBackKey)

    struct Entry {
        Ref<SceneObject> panel;
        Ref<Button> back;  // none: the back key does nothing while the panel shows (loading)
    };
    std::vector<Entry> panels;      // topmost first
    Ref<SceneObject> quitQuestion;  // shown when no panel of the list is

    void VisitRefs(RefVisitor& v) override {
        for (Entry& e : panels) v(e.panel, e.back);
        v(quitQuestion);
    }

    void Back();
    // Gives a listed panel the button the key presses for it (a panel filled in after the
    // key was built).
    void SetBack(const SceneObject* panel, Button* back);
};

}  // namespace ls
