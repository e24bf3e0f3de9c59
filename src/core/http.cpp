#include "core/http.h"

#include <algorithm>
#include <cctype>

#include "core/data_folder.h"

namespace ls {

namespace fs = std::filesystem;

void Download::Finish(DownloadResult result) {
    result_ = std::move(result);
    done_ = true;
}

std::string UrlScheme(std::string_view url) {
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    std::string scheme(url.substr(0, colon));
    for (char& c : scheme) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return std::isalpha(static_cast<unsigned char>(scheme[0])) ? scheme : std::string();
}

namespace {

std::optional<std::string> RefuseFileUrl(std::string_view url, const HttpSettings& settings,
                                         fs::path* filePath) {
    if (settings.fileRoot.empty()) return "file URLs are not allowed here";
    std::string_view rest = url.substr(std::string_view("file://").size());
    // Our own cache URLs carry plain names: no escapes, queries or fragments to interpret.
    if (rest.find_first_of("%?#") != std::string_view::npos || rest.find('\0') != std::string_view::npos)
        return "file URL with escapes, a query or a fragment";
    if (rest.empty() || rest.front() != '/') return "file URL without an absolute path";
    while (rest.size() > 1 && rest[1] == '/') rest.remove_prefix(1);
    const fs::path path(std::string{rest});
    const std::string name = path.filename().string();
    if (!DataFolder::IsSafeName(name)) return "file URL without a plain file name";
    std::error_code ec;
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
    if (scheme == "file" && url.substr(0, 7) == "file://") return RefuseFileUrl(url, settings, filePath);
    return "scheme not allowed: " + (scheme.empty() ? std::string("(none)") : scheme);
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
