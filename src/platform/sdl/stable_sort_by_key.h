#pragma once
// A stable sort by a key, for the renderers' per-frame lists (lights, canvases): unlike
// std::stable_sort it takes no buffer from the heap once its own has the room the list has.
#include <algorithm>
#include <cstdint>
#include <tuple>
#include <vector>

namespace ls::desktop {

// Sorts `items` by `keyOf(item)` ascending, equal keys keeping their order.
template <class T, class KeyOf>
void StableSortByKey(std::vector<T>& items, KeyOf keyOf) {
    using Key = decltype(keyOf(items.front()));
    struct Entry {
        Key key;
        uint32_t index;
        T item;
    };
    static thread_local std::vector<Entry> entries;
    entries.clear();
    // As much room as the list itself has, which its owner sizes for what it may come to hold.
    if (entries.capacity() < items.capacity()) entries.reserve(items.capacity());
    for (size_t i = 0; i < items.size(); ++i) entries.push_back({keyOf(items[i]), uint32_t(i), items[i]});
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.key, a.index) < std::tie(b.key, b.index);
    });
    for (size_t i = 0; i < items.size(); ++i) items[i] = entries[i].item;
}

}  // namespace ls::desktop
