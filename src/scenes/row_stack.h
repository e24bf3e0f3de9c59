#pragma once
// Stacks the shown entries of a list in rows, one under the other from a top offset, moves what
// follows the list down by as many rows and grows the box around them to match: the failed
// panel lists only the reasons that apply, with no gaps, however many there are.
#include <vector>

#include "core/behaviour.h"
#include "core/ref.h"

namespace ls::scenes {

class RowStack : public Behaviour {
public:
    LS_COMPONENT(RowStack)

    std::vector<Ref<SceneObject>> entries;  // anchored at the box's top, in list order; a hidden one takes no row
    std::vector<Ref<SceneObject>> after;    // moved down by the rows shown
    Ref<SceneObject> box;                   // centred; grows by the rows shown, both ways
    float top = 0;                          // the first row's centre below the box's top, reference pixels
    float rowHeight = 36;                   // reference pixels

    void VisitRefs(RefVisitor& v) override;
    // After the frame's calls: a reason shown by a routine or a delayed call is in place before
    // the frame is drawn. On an object that stays shown, so it runs while the box is hidden too.
    void AfterUpdate() override { Arrange(); }
    void Arrange();

private:
    float applied_ = 0;  // the growth last applied, reference pixels
};

}  // namespace ls::scenes
