/*
 * Spreads the active children that carry a UiRect over equal shares of the row's width through
 * their anchors, and does so again on every update.
 */
#include "menus/card_row_layout.h"

#include <vector>

#include "core/scene_object.h"
#include "core/ui.h"

namespace ls {

void CardRowLayout::Arrange() {
    std::vector<UiRect*> cells;
    for (SceneObject* child : object().children())
        if (child->activeSelf())
            if (UiRect* rect = child->GetComponent<UiRect>()) cells.push_back(rect);
    const float n = static_cast<float>(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        const float index = static_cast<float>(i);
        cells[i]->anchorMin = {index / n, 0};
        cells[i]->anchorMax = {(index + 1) / n, 1};
        // Half the spacing on each inner side: with 12, neighbours stand 12 apart while the row's
        // outer edges stay flush.
        cells[i]->offsetMin = {i == 0 ? 0 : spacing / 2, 0};
        cells[i]->offsetMax = {i + 1 == cells.size() ? 0 : -spacing / 2, 0};
    }
}

}  // namespace ls
