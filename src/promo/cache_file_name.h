#pragma once
// Names of the banner picture cache files: the picture's own name, "_", the feed's timestamp,
// and its extension ("race.png" at 42 is "race_42.png"). Names come from a downloaded feed, so
// they are cleaned to stay a plain file directly in the data folder.
#include <cstdint>
#include <string>
#include <string_view>

namespace ls {

struct CacheFileName {
    std::string name;       // the cleaned picture name without extension ("race")
    std::string extension;  // with its dot (".png"), or empty
    std::string fileName;   // name + "_" + timestamp + extension
};

// The image URL without its "?" part, split at every "?": the first piece, without the white
// space around it.
std::string BaseUrl(std::string_view imageUrl);
// The same as a view into `imageUrl`.
std::string_view BaseUrlView(std::string_view imageUrl);
// The decimal timestamp after the first "?" (an optional sign and surrounding white space
// allowed), or 0 when there is none or it does not parse as a 32-bit integer.
int32_t UrlTimeStamp(std::string_view imageUrl);
// The address to request: white space around it and around its timestamp removed
// ("race.png? 12 " is fetched as "race.png?12"), which no server or client would take.
std::string RequestUrl(std::string_view imageUrl);
// The cache file name for a base URL and timestamp. The name keeps letters, digits, '-', '_'
// and single dots, never starts with a dot, is never empty and is at most kMaxNameLength long.
CacheFileName MakeCacheFileName(std::string_view baseUrl, int32_t timeStamp);

// True for a name this cache writes for a picture: a cleaned name, "_", a 32-bit decimal
// timestamp and a picture's extension (.png, .jpg or .jpeg, in any case). Only such files are
// the cache's to delete; whatever else shares the data folder is left alone.
bool IsCacheFileName(std::string_view fileName);

inline constexpr size_t kMaxNameLength = 96;

}  // namespace ls
