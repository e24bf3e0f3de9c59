/*
 * Moves string buffers between banner lists and a spare stack, last in, first out.
 */
#include "promo/string_pool.h"

namespace ls {

void StringPool::Reclaim(std::vector<std::string>& list) {
    spare_.reserve(spare_.size() + list.size());
    for (std::string& s : list) spare_.push_back(std::move(s));
    list.clear();
}

void StringPool::Append(std::vector<std::string>& list, std::string_view text) {
    if (spare_.empty()) {
        list.emplace_back(text);
        return;
    }
    std::string s = std::move(spare_.back());
    spare_.pop_back();
    // Overwrites the old text, allocating only when the new text exceeds the recycled capacity.
    s.assign(text);
    list.push_back(std::move(s));
}

}  // namespace ls
