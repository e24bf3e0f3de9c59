/*
 * Switches a dialog between two stored sets of rectangles, depending on whether any of its
 * pictures can be seen. Apply runs on enabling and after each frame, but returns early unless that
 * answer has changed, so placements or pictures added after a layout wait for the next change.
 */
#include "scenes/compact_dialog.h"

#include "core/scene_object.h"
#include "core/transform.h"
#include "core/ui.h"

namespace ls::scenes {

void CompactDialog::VisitRefs(RefVisitor& v) {
    for (Placement& p : placements) v(p.object);
    for (Ref<SceneObject>& p : pictures) v(p);
}

CompactDialog::Rect CompactDialog::PlacementOf(const SceneObject& object) {
    const UiRect* r = object.GetComponent<UiRect>();
    // An object without a UiRect gives the default, which fills its parent.
    return r ? Rect{r->anchorMin, r->anchorMax, r->offsetMin, r->offsetMax} : Rect{};
}

bool CompactDialog::AnyPictureShows() const {
    for (const Ref<SceneObject>& p : pictures) {
        if (!p || !p->activeSelf()) continue;
        const Image* image = p->GetComponent<Image>();
        // An active image still counts as empty while it has no picture or its tint is fully
        // clear.
        if (image && image->picture && image->tint.a > 0) return true;
    }
    return false;
}

void CompactDialog::Apply() {
    const bool compact = !AnyPictureShows();
    // laidOut_ forces the first layout: compact_ starts false and would otherwise pass for a full
    // layout already done.
    if (laidOut_ && compact == compact_) return;
    laidOut_ = true;
    compact_ = compact;
    for (const Placement& p : placements) {
        UiRect* r = p.object ? p.object->GetComponent<UiRect>() : nullptr;
        if (!r) continue;
        const Rect& to = compact_ ? p.compact : p.full;
        r->anchorMin = to.anchorMin;
        r->anchorMax = to.anchorMax;
        r->offsetMin = to.offsetMin;
        r->offsetMax = to.offsetMax;
    }
    // Shrunk to nothing, a clear banner is neither drawn nor hit, and still waits for its picture.
    const float scale = compact_ ? 0.0f : 1.0f;
    for (const Ref<SceneObject>& p : pictures)
        if (p) p->transform().SetLocalScale({scale, scale, 1});
}

}  // namespace ls::scenes
