#pragma once
// One promoted app of the feed, read from an entry of its "slots" array.
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace ls {

struct FeedEntry {
    std::string slotid, adurl, imgurl;
    int screen = 0;       // 1 to 9: the slot id's second-to-last character
    char position = 0;    // the slot id's last character
};

// The entry, or none when it cannot be used: not an object, one of "slotid", "adurl",
// "imgurl" missing or not a string, or a slot id without a screen digit 1 to 9 before its
// last character.
std::optional<FeedEntry> ReadFeedEntry(const nlohmann::json& entry);

// The back-screen duplicate key: the text between the link's first and second "=" (to its end
// when there is no second); none for a link without "=".
std::optional<std::string> DuplicateKey(const std::string& adurl);

}  // namespace ls
