#pragma once
// Marks the ride's pause menu finished once the ride has ended (a crash, a failed or a completed
// mission), so that a pause asked for afterwards (the back key, the window losing focus) only
// silences the ride: no pause panel over the result, and its Resume never restarts time under a
// result panel.
#include "core/behaviour.h"
#include "core/ref.h"

namespace ls {

class PauseMenu;

class FinishedRidePause : public Behaviour {
public:
    LS_COMPONENT(FinishedRidePause)
    Ref<PauseMenu> pauseMenu;

    void VisitRefs(RefVisitor& v) override { v(pauseMenu); }
    // After the frame's calls too, since a timed-out ride ends in a delayed call.
    void Update() override { Check(); }
    void AfterUpdate() override { Check(); }

private:
    void Check();
};

}  // namespace ls
