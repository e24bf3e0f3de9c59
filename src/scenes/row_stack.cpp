#include "scenes/row_stack.h"

#include "core/scene_object.h"
#include "core/ui.h"

namespace ls::scenes {

namespace {
// Moves a rectangle down by `dy` reference pixels, growing it by `grow` at both ends.
void Move(SceneObject* object, float dy, float grow) {
    UiRect* rect = object ? object->GetComponent<UiRect>() : nullptr;
    if (!rect) return;
    rect->offsetMin.y += -dy - grow;
    rect->offsetMax.y += -dy + grow;
}
}  // namespace

void RowStack::VisitRefs(RefVisitor& v) {
    for (Ref<SceneObject>& e : entries) v(e);
    for (Ref<SceneObject>& a : after) v(a);
    v(box);
}

void RowStack::Arrange() {
    int shown = 0;
    for (const Ref<SceneObject>& entry : entries) {
        if (!entry || !entry->activeInHierarchy()) continue;
        if (UiRect* rect = entry->GetComponent<UiRect>()) {
            const float height = rect->offsetMax.y - rect->offsetMin.y;
            const float centre = -top - rowHeight * static_cast<float>(shown);
            rect->offsetMin.y = centre - height / 2;
            rect->offsetMax.y = centre + height / 2;
        }
        ++shown;
    }
    // By the change since the last frame: other layouts move the box too (below the banner).
    const float growth = rowHeight * static_cast<float>(shown);
    const float change = growth - applied_;
    if (change == 0) return;
    applied_ = growth;
    for (const Ref<SceneObject>& a : after) Move(a.get(), change, 0);
    Move(box.get(), 0, change / 2);
}

}  // namespace ls::scenes
