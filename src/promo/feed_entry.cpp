/*
 * Reads one slot entry and derives a link's duplicate key, both as views without copying text.
 */
#include "promo/feed_entry.h"

#include <nlohmann/json.hpp>

namespace ls {

std::optional<FeedEntry> ReadFeedEntry(const nlohmann::json& entry) {
    if (!entry.is_object()) return std::nullopt;
    auto text = [&](const char* key) -> const std::string* {
        auto it = entry.find(key);
        // get_ref gives a reference into the document, so the pointer outlives this lambda.
        return it != entry.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
    };
    const std::string* slotid = text("slotid");
    const std::string* adurl = text("adurl");
    const std::string* imgurl = text("imgurl");
    // The size test runs before size() - 2 can wrap. Slot id "x3b" gives screen 3 and position
    // 'b'.
    if (!slotid || !adurl || !imgurl || slotid->size() < 2) return std::nullopt;
    const char digit = (*slotid)[slotid->size() - 2];
    if (digit < '1' || digit > '9') return std::nullopt;
    return FeedEntry{*slotid, *adurl, *imgurl, digit - '0', slotid->back()};
}

std::optional<std::string_view> DuplicateKey(std::string_view adurl) {
    const size_t first = adurl.find('=');
    if (first == std::string_view::npos) return std::nullopt;
    const size_t second = adurl.find('=', first + 1);
    // "a=b=c" has first 1 and second 3, giving "b"; a link ending in its only "=" gives an empty
    // view, not none.
    return adurl.substr(first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
}

}  // namespace ls
