#pragma once
// One promoted app of the feed, read from an entry of its "slots" array: views into the kept
// feed document, which outlives every selection pass that reads them.
#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace ls {

struct FeedEntry {
    std::string_view slotid, adurl, imgurl;
    int screen = 0;       // 1 to 9: the slot id's second-to-last character
    char position = 0;    // the slot id's last character
};

// The entry, or none when it cannot be used: not an object, one of "slotid", "adurl",
// "imgurl" missing or not a string, or a slot id without a screen digit 1 to 9 before its
// last character. Its texts are the document's: valid while the document is unchanged.
std::optional<FeedEntry> ReadFeedEntry(const nlohmann::json& entry);

// The back-screen duplicate key: the text between the link's first and second "=" (to its end
// when there is no second), a view into the link; none for a link without "=".
std::optional<std::string_view> DuplicateKey(std::string_view adurl);

}  // namespace ls
