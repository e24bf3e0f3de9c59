#pragma once
// Shared by the menu's lists: highlights and lock markers addressed by index, where an index
// outside the list (a stale stored value) touches nothing.
#include <vector>

#include "core/ref.h"
#include "core/scene_object.h"

namespace ls {

using ObjectList = std::vector<Ref<SceneObject>>;

// Hides every entry, then shows entry `id` if there is one.
void HighlightOnly(const ObjectList& icons, int id);
void ShowEntry(const ObjectList& list, int i, bool shown);
// `value` clamped to the list's indices (0 for an empty list).
int ClampToList(int value, size_t count);

}  // namespace ls
