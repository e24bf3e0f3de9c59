#pragma once
// HTTP downloads of text, bytes and pictures (and of our own files by file:// URL), awaited by
// routines. Results are read on the main thread once `isDone()`; nothing here blocks a frame.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/image_decoder.h"
#include "core/picture.h"
#include "core/routine.h"

namespace ls {

enum class DownloadKind { Text, Bytes, Image };

// What a download may do. Every limit ends the transfer with an error when it is passed.
struct HttpSettings {
    int maxRedirects = 5;                 // never to another scheme
    double connectTimeoutSeconds = 10;    // to the first connected byte
    double transferTimeoutSeconds = 30;   // the whole transfer
    size_t maxTextBytes = 1 << 20;        // a feed
    size_t maxImageBytes = 8 << 20;       // a picture's file
    size_t maxBytes = 8 << 20;            // any other body
    ImageLimits image;
    // file:// URLs may only name a file directly in this folder; empty: no file URL at all.
    std::filesystem::path fileRoot;
};

struct DownloadResult {
    std::string error;  // empty: fine
    long status = 0;    // HTTP status; 0 for a file or when no answer came
    std::vector<uint8_t> bytes;
    std::shared_ptr<const Picture> picture;  // Image downloads that decoded
};

inline DownloadResult ErrorResult(std::string error) {
    DownloadResult result;
    result.error = std::move(error);
    return result;
}

class Download {
public:
    Download(std::string url, DownloadKind kind) : url_(std::move(url)), kind_(kind) {}
    const std::string& url() const { return url_; }
    DownloadKind kind() const { return kind_; }
    bool isDone() const { return done_; }
    // A network or file failure, an HTTP status of 400 or more, a body over its limit, or a
    // picture that would not decode.
    bool hasError() const { return !result_.error.empty(); }
    const std::string& error() const { return result_.error; }
    long status() const { return result_.status; }
    const std::vector<uint8_t>& bytes() const { return result_.bytes; }
    std::string_view text() const {
        return {reinterpret_cast<const char*>(result_.bytes.data()), result_.bytes.size()};
    }
    const std::shared_ptr<const Picture>& picture() const { return result_.picture; }

    // Main thread: records the outcome; waiting routines resume in the next routine pass.
    void Finish(DownloadResult result);

    // The flag a routine waits on.
    const bool* doneFlag() const { return &done_; }

private:
    std::string url_;
    DownloadKind kind_;
    DownloadResult result_;
    bool done_ = false;
};
using DownloadPtr = std::shared_ptr<Download>;

// `co_await WaitFor(download)` in a routine: resumes once the download has finished.
struct WaitForDownload {
    DownloadPtr download;  // held so the flag outlives the wait
    bool await_ready() const noexcept { return !download || download->isDone(); }
    void await_suspend(Routine::Handle h) const { WaitForFlag{download->doneFlag()}.await_suspend(h); }
    void await_resume() const noexcept {}
};
inline WaitForDownload WaitFor(DownloadPtr download) { return {std::move(download)}; }

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // Starts a download. A refused address finishes at once with the reason as its error.
    virtual DownloadPtr Get(std::string url, DownloadKind kind) = 0;
    // Starts a picture download decoded within `limits` as well as the client's own (a picture
    // larger than its fit box is scaled down on the download worker).
    // Any thread: downloads started and not yet finished on the main thread (a refused address
    // finishes at once and is never counted).
    virtual size_t unfinished() const { return 0; }
    virtual DownloadPtr GetImage(std::string url, const ImageLimits& limits) {
        (void)limits;
        return Get(std::move(url), DownloadKind::Image);
    }
};

// The scheme of a URL in lower case ("http"), or empty when it has none.
std::string UrlScheme(std::string_view url);
// Why `url` may not be fetched under `settings`, or nothing when it may. For a file URL,
// `filePath` gets the file's resolved path.
std::optional<std::string> RefuseUrl(std::string_view url, const HttpSettings& settings,
                                     std::filesystem::path* filePath = nullptr);
// The file URL of an absolute path, every byte but letters, digits and "/-_.~" written as %XX,
// so a folder named with "%", "?", "#" or spaces reads back as itself.
std::string FileUrl(const std::filesystem::path& absolutePath);
// The largest body a download of `kind` may have.
size_t BodyLimit(const HttpSettings& settings, DownloadKind kind);

}  // namespace ls
