/*
 * ShowEntry holds the index check that HighlightOnly relies on, so an id outside the list leaves
 * every icon hidden.
 */
#include "menus/selection_list.h"

#include <algorithm>

namespace ls {

void ShowEntry(const ObjectList& list, int i, bool shown) {
    if (i < 0 || i >= static_cast<int>(list.size())) return;
    if (const Ref<SceneObject>& o = list[static_cast<size_t>(i)]) o->SetActive(shown);
}

void HighlightOnly(const ObjectList& icons, int id) {
    for (const auto& icon : icons)
        if (icon) icon->SetActive(false);
    ShowEntry(icons, id, true);
}

int ClampToList(int value, size_t count) {
    // The empty list is handled first because std::clamp is undefined when the upper bound is
    // below the lower.
    return count == 0 ? 0 : std::clamp(value, 0, static_cast<int>(count) - 1);
}

}  // namespace ls
