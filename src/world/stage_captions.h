#pragma once
// The stage goal's static captions: the scene holds one caption per stage ("/ 15" and
// "PASSES", say) and this shows the one of the stage being ridden, with its box; a stage whose
// goal has no counter (a distance) hides the box.
#include <vector>

#include "core/behaviour.h"

namespace ls {

class SceneObject;

class StageCaptions : public Behaviour {
public:
    LS_COMPONENT(StageCaptions)

    Ref<SceneObject> goalBox;
    std::vector<Ref<SceneObject>> captions;  // by stage number; none for a stage without one

    void VisitRefs(RefVisitor& v) override { v(goalBox, captions); }

    void Start() override;
};

}  // namespace ls
