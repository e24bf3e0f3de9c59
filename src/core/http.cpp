/*
 * Decides which URLs may be fetched, turns paths into file URLs and records how a download ended.
 * RefuseUrl takes the scheme from UrlScheme, lets http and https through and hands file URLs to a
 * check that decodes the path, resolves it and compares its folder with the allowed one. FileUrl
 * writes the escapes that this check undoes. A refusal is a returned reason, so an empty optional
 * means the URL may be fetched.
 */
#include "core/http.h"

#include <algorithm>
#include <cctype>

#include "core/data_folder.h"

namespace ls {

namespace fs = std::filesystem;

void Download::Finish(DownloadResult result) {
    // The result is stored before the flag is set, so whoever sees isDone() finds the outcome
    // already in place.
    result_ = std::move(result);
    done_ = true;
}

std::string UrlScheme(std::string_view url) {
    const size_t colon = url.find(':');
    // No colon, or nothing before it, means no scheme. "localhost:80" does yield "localhost",
    // which RefuseUrl then turns down.
    if (colon == std::string_view::npos || colon == 0) return {};
    std::string scheme(url.substr(0, colon));
    for (char& c : scheme) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return std::isalpha(static_cast<unsigned char>(scheme[0])) ? scheme : std::string();
}

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The path of a file URL with its %XX escapes decoded; none when an escape is broken or names
// NUL, or when a literal "?" or "#" would start a query or a fragment.
std::optional<std::string> DecodeFilePath(std::string_view escaped) {
    std::string out;
    out.reserve(escaped.size());
    for (size_t i = 0; i < escaped.size(); ++i) {
        const char c = escaped[i];
        if (c == '?' || c == '#' || c == '\0') return std::nullopt;
        if (c != '%') {
            out += c;
            continue;
        }
        // An escape needs two characters after the "%": in "a%4" i is 1 and 1 + 2 reaches the size
        // 3, so it is refused before anything past the end is read.
        if (i + 2 >= escaped.size()) return std::nullopt;
        const int high = HexValue(escaped[i + 1]), low = HexValue(escaped[i + 2]);
        if (high < 0 || low < 0 || (high == 0 && low == 0)) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

std::optional<std::string> RefuseFileUrl(std::string_view url, const HttpSettings& settings,
                                         fs::path* filePath) {
    if (settings.fileRoot.empty()) return "file URLs are not allowed here";
    const auto decoded = DecodeFilePath(url.substr(std::string_view("file://").size()));
    // Our own cache URLs carry a plain path: no query or fragment to interpret.
    if (!decoded) return "file URL with a broken escape, a query or a fragment";
    // A view into `decoded`, which must outlive it. Extra leading slashes are dropped below, since
    // a path starting with two can mean a network name on some platforms.
    std::string_view rest = *decoded;
    if (rest.empty() || rest.front() != '/') return "file URL without an absolute path";
    while (rest.size() > 1 && rest[1] == '/') rest.remove_prefix(1);
    const fs::path path(std::string{rest});
    const std::string name = path.filename().string();
    if (!DataFolder::IsSafeName(name)) return "file URL without a plain file name";
    std::error_code ec;
    // Both sides are resolved before comparing, so ".." and symbolic links are followed first. The
    // parent must equal the root exactly, which also refuses files in subfolders.
    const fs::path root = fs::weakly_canonical(settings.fileRoot, ec);
    if (ec) return "data folder not found";
    const fs::path resolved = fs::weakly_canonical(path, ec);
    if (ec || resolved.parent_path() != root) return "file URL outside the data folder";
    if (filePath) *filePath = resolved;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> RefuseUrl(std::string_view url, const HttpSettings& settings,
                                     fs::path* filePath) {
    const std::string scheme = UrlScheme(url);
    if (scheme == "http" || scheme == "https") {
        if (url.find('\0') != std::string_view::npos) return "URL with a NUL byte";
        return std::nullopt;
    }
    // The prefix is tested as well as the scheme because RefuseFileUrl cuts off exactly those
    // seven characters.
    if (scheme == "file" && url.substr(0, 7) == "file://") return RefuseFileUrl(url, settings, filePath);
    return "scheme not allowed: " + (scheme.empty() ? std::string("(none)") : scheme);
}

std::string FileUrl(const fs::path& absolutePath) {
    std::string out = "file://";
    // Unsigned, so a byte of 0x80 or more still gives a kHex index from 0 to 15. A space, 0x20,
    // becomes "%20".
    for (unsigned char c : absolutePath.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

size_t BodyLimit(const HttpSettings& settings, DownloadKind kind) {
    switch (kind) {
        case DownloadKind::Text: return settings.maxTextBytes;
        case DownloadKind::Image: return settings.maxImageBytes;
        case DownloadKind::Bytes: return settings.maxBytes;
    }
    return settings.maxBytes;
}

}  // namespace ls
