/*
 * Takes picture addresses apart and builds and recognises the names of their cache files. An
 * address is split at its first "?" into a base and a timestamp, from which MakeCacheFileName
 * forms one file name. IsCacheFileName runs the same rules backwards and accepts a name only if
 * they would leave it as it is, so a change to CleanName changes both what is written and what is
 * recognised.
 */
#include "promo/cache_file_name.h"

#include <cctype>
#include <charconv>

namespace ls {

namespace {

bool IsNameChar(char c) {
    // The cast matters: the character functions are undefined for a negative char, which bytes
    // above 0x7f can be.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
}

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Unwanted characters are dropped, not replaced: "..my photo..v2." becomes "myphoto.v2". Different
// names can therefore clean to the same one. Cleaning a cleaned name changes nothing, which
// IsCacheFileName relies on.
std::string CleanName(std::string_view raw) {
    std::string out;
    for (char c : raw) {
        if (!IsNameChar(c)) continue;
        if (c == '.' && (out.empty() || out.back() == '.')) continue;  // no leading dot, no ".."
        out += c;
        if (out.size() == kMaxNameLength) break;
    }
    while (!out.empty() && out.back() == '.') out.pop_back();
    return out.empty() ? std::string("image") : out;
}

std::string CleanExtension(std::string_view raw) {
    // A dot and one to eight letters or digits; anything else gives no extension at all instead of
    // a shortened one.
    if (raw.size() < 2 || raw.size() > 9) return {};
    for (char c : raw.substr(1))
        if (!std::isalnum(static_cast<unsigned char>(c))) return {};
    return std::string(raw);
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

std::string_view BaseUrlView(std::string_view imageUrl) {
    imageUrl = Trim(imageUrl);
    // The second trim takes white space that stood before the "?": " a.png ?5" gives "a.png".
    return Trim(imageUrl.substr(0, imageUrl.find('?')));
}

std::string BaseUrl(std::string_view imageUrl) { return std::string(BaseUrlView(imageUrl)); }

int32_t UrlTimeStamp(std::string_view imageUrl) {
    const size_t question = imageUrl.find('?');
    if (question == std::string_view::npos) return 0;
    std::string_view piece = imageUrl.substr(question + 1);
    // Only the piece up to a second "?" counts: "a.png? +42 ?7" gives 42.
    piece = piece.substr(0, piece.find('?'));
    piece = Trim(piece);
    // from_chars takes a minus sign but no plus.
    if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    return error == std::errc() && end == piece.data() + piece.size() && !piece.empty() ? value : 0;
}

std::string RequestUrl(std::string_view imageUrl) {
    imageUrl = Trim(imageUrl);
    const size_t question = imageUrl.find('?');
    if (question == std::string_view::npos) return std::string(imageUrl);
    // Keeps everything after the first "?", later ones included, where UrlTimeStamp reads just one
    // piece.
    return BaseUrl(imageUrl) + "?" + std::string(Trim(imageUrl.substr(question + 1)));
}

// For "pics/race.v2.png#top" at 42 the file is "race.v2.png", the stem "race.v2" and the result
// "race.v2_42.png".
CacheFileName MakeCacheFileName(std::string_view baseUrl, int32_t timeStamp) {
    // The picture's name is what follows the last separator of the address.
    const size_t slash = baseUrl.find_last_of("/\\");
    std::string_view file = slash == std::string_view::npos ? baseUrl : baseUrl.substr(slash + 1);
    file = file.substr(0, file.find('#'));
    const size_t dot = file.find_last_of('.');
    std::string_view stem = file, extension;
    // A dot in first place starts no extension: ".png" is all stem and is cleaned to "png".
    if (dot != std::string_view::npos && dot > 0) {
        stem = file.substr(0, dot);
        extension = file.substr(dot);
    }
    CacheFileName out;
    out.name = CleanName(stem);
    out.extension = CleanExtension(extension);
    out.fileName = out.name + "_" + std::to_string(timeStamp) + out.extension;
    return out;
}

bool IsCacheFileName(std::string_view fileName) {
    const size_t dot = fileName.find_last_of('.');
    if (dot == std::string_view::npos) return false;
    std::string extension(fileName.substr(dot));
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension != ".png" && extension != ".jpg" && extension != ".jpeg") return false;
    const std::string_view stem = fileName.substr(0, dot);
    // The last underscore is the separator, since the name may hold some itself: "a_b_42.PNG"
    // splits into "a_b" and "42".
    const size_t underscore = stem.find_last_of('_');
    if (underscore == std::string_view::npos || underscore == 0) return false;
    const std::string_view name = stem.substr(0, underscore), stamp = stem.substr(underscore + 1);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(stamp.data(), stamp.data() + stamp.size(), value);
    if (stamp.empty() || error != std::errc() || end != stamp.data() + stamp.size()) return false;
    // What MakeCacheFileName writes for the timestamp: no leading zeros, no "-0".
    if (std::to_string(value) != stamp) return false;
    return CleanName(name) == name;
}

}  // namespace ls
