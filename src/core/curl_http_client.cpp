/*
 * Runs downloads on one worker thread that drives a libcurl multi handle. Get and GetImage return
 * a Download at once: a refused address is finished before they return, others wait in pending_
 * until the worker takes them up. The worker collects each body, decodes images, and posts the
 * result to the main-thread queue, where the Download is finished. pending_, stop_ and
 * unavailable_ pass between the threads under mutex_, and curl_multi_wakeup cuts the worker's wait
 * short when one of them needs its attention.
 */
#include "core/curl_http_client.h"

#include <curl/curl.h>

#include <algorithm>

#include "core/main_thread_queue.h"

namespace ls {

namespace {

// libcurl's global set-up, once per process, before any handle.
void InitCurlOnce() {
    // A function-local static is initialised once even if several threads arrive together, so a
    // second client's worker does not repeat the set-up.
    static const bool ready = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)ready;
}

}  // namespace

namespace {
// Where libcurl's write callback puts a body, up to its limit.
struct BodySink {
    std::vector<uint8_t>* body;
    size_t limit;
    bool* overLimit;
};
}  // namespace

// One download's state while the worker has it. libcurl keeps raw pointers to sink and
// errorBuffer, and sink points at this object's own members, so it must not be moved or copied;
// the lists hold it by unique_ptr and move only the pointer. The destructor frees the easy handle
// while those buffers still exist.
struct CurlHttpClient::Transfer {
    DownloadPtr download;
    std::string curlUrl;
    std::string scheme;
    size_t limit = 0;
    ImageLimits image;
    bool overLimit = false;
    std::vector<uint8_t> body;
    BodySink sink{&body, 0, &overLimit};
    char errorBuffer[CURL_ERROR_SIZE] = {};
    CURL* easy = nullptr;
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
    }
};

CurlHttpClient::CurlHttpClient(MainThreadQueue& mainThread, HttpSettings settings)
    : mainThread_(mainThread), settings_(std::move(settings)) {}

CurlHttpClient::~CurlHttpClient() {
    void* multi = nullptr;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        multi = multi_;
    }
    // A worker still starting finds the stop before it waits.
    if (multi) curl_multi_wakeup(static_cast<CURLM*>(multi));
    // Joined before the multi handle is freed, since the worker uses that handle until it returns.
    // There is no thread to join if no download ever got as far as Start's queue.
    if (worker_.joinable()) worker_.join();
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void CurlHttpClient::PostResult(DownloadPtr download, DownloadResult result) {
    auto shared = std::make_shared<DownloadResult>(std::move(result));
    // The task holds what it needs by value and does not go through `this`. The count drops only
    // after Finish, so a download counts as unfinished until its result is in place.
    mainThread_.Post([download = std::move(download), shared, unfinished = unfinished_] {
        download->Finish(std::move(*shared));
        unfinished->fetch_sub(1);
    });
}

DownloadPtr CurlHttpClient::Get(std::string url, DownloadKind kind) {
    return Start(std::move(url), kind, settings_.image);
}

DownloadPtr CurlHttpClient::GetImage(std::string url, const ImageLimits& limits) {
    ImageLimits image = settings_.image;
    // A caller can tighten the side limit from the settings but not raise it: settings of 2048 and
    // a request for 4096 stay at 2048. The fit size is taken as given.
    image.maxSide = std::min(image.maxSide, limits.maxSide);
    image.fitWidth = limits.fitWidth;
    image.fitHeight = limits.fitHeight;
    return Start(std::move(url), DownloadKind::Image, image);
}

DownloadPtr CurlHttpClient::Start(std::string url, DownloadKind kind, const ImageLimits& image) {
    auto download = std::make_shared<Download>(url, kind);
    std::filesystem::path filePath;
    if (auto refusal = RefuseUrl(url, settings_, &filePath)) {
        download->Finish(ErrorResult(*refusal));
        return download;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->download = download;
    transfer->scheme = UrlScheme(url);
    transfer->curlUrl = transfer->scheme == "file" ? FileUrl(filePath) : url;
    transfer->limit = BodyLimit(settings_, kind);
    transfer->image = image;
    void* multi = nullptr;
    {
        std::lock_guard lock(mutex_);
        // The thread starts with the first accepted download. It stays joinable even after Work
        // has returned for want of a multi handle, so it is not started again and unavailable_
        // answers later requests.
        if (!worker_.joinable()) StartWorker();
        if (unavailable_) {
            download->Finish(ErrorResult("downloads are not available"));
            return download;
        }
        pending_.push_back(std::move(transfer));
        // Counted under the same lock as the push, so the worker cannot take the transfer and have
        // its result counted off first.
        unfinished_->fetch_add(1);
        multi = multi_;
    }
    // Before the worker has its multi handle, it takes up the pending downloads as it starts.
    if (multi) curl_multi_wakeup(static_cast<CURLM*>(multi));
    return download;
}

void CurlHttpClient::StartWorker() { worker_ = std::thread([this] { Work(); }); }

namespace {

size_t AppendBody(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<BodySink*>(user);
    const size_t n = size * count;
    // A body of exactly the limit passes. With a limit of 1000 and 900 bytes held, a chunk of 200
    // is refused whole, not cut to fit.
    if (sink->body->size() + n > sink->limit) {
        *sink->overLimit = true;
        return 0;  // makes libcurl end the transfer with a write error
    }
    sink->body->insert(sink->body->end(), data, data + n);
    return n;
}

}  // namespace

void CurlHttpClient::AddPending(std::vector<std::unique_ptr<Transfer>>& active) {
    std::vector<std::unique_ptr<Transfer>> fresh;
    {
        std::lock_guard lock(mutex_);
        // Swapped out so that the lock is not held during the libcurl set-up below, and Start need
        // not wait for it.
        fresh.swap(pending_);
    }
    for (auto& t : fresh) {
        CURL* easy = curl_easy_init();
        if (!easy) {
            PostResult(t->download, ErrorResult("could not start a download"));
            continue;
        }
        t->easy = easy;
        // The transfer lives on the heap and stays put while it is active.
        t->sink.limit = t->limit;
        curl_easy_setopt(easy, CURLOPT_URL, t->curlUrl.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, t->scheme.c_str());
        // Keeps libcurl from using signals for its timeouts, which does not work well off the main
        // thread.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorBuffer);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, AppendBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t->sink);
        // Stops a body whose announced size is over the limit; AppendBody's count catches one that
        // came without a size.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->limit));
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(settings_.connectTimeoutSeconds * 1000));
        // Bounds the whole transfer, connecting included; 1.5 seconds becomes 1500.
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(settings_.transferTimeoutSeconds * 1000));
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "lanesplit/" LANESPLIT_VERSION);
        if (t->scheme != "file") {
            // Redirects stay on the scheme the address started with.
            curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, settings_.maxRedirects > 0 ? 1L : 0L);
            curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(settings_.maxRedirects));
            curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, t->scheme.c_str());
        }
        if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
            PostResult(t->download, ErrorResult("could not start a download"));
            // The transfer stays in `fresh` and is freed with it, along with its easy handle.
            continue;
        }
        active.push_back(std::move(t));
    }
}

void CurlHttpClient::FinishTransfer(Transfer& t, int curlCode) {
    DownloadResult result;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    result.status = status;
    const auto code = static_cast<CURLcode>(curlCode);
    // Tested first, because AppendBody's refusal reaches here as a plain write error, whose text
    // would not mention the limit.
    if (t.overLimit || code == CURLE_FILESIZE_EXCEEDED) {
        result.error = "body larger than " + std::to_string(t.limit) + " bytes";
    } else if (code != CURLE_OK) {
        result.error = t.errorBuffer[0] ? std::string(t.errorBuffer) : curl_easy_strerror(code);
    } else if (status >= 400) {
        result.error = "HTTP " + std::to_string(status);
    }
    // The body is handed over even with an HTTP error such as 404, so the caller can read what the
    // server sent; one cut off by AppendBody is dropped.
    if (!t.overLimit) result.bytes = std::move(t.body);
    if (result.error.empty() && t.download->kind() == DownloadKind::Image) {
        std::string decodeError;
        // Decoded here on the worker, so the main thread does not spend a frame on it.
        result.picture = DecodeImage(result.bytes, t.image, decodeError);
        if (!result.picture) result.error = decodeError;
    }
    PostResult(t.download, std::move(result));
}

void CurlHttpClient::Work() {
    // libcurl's set-up, its TLS library's among it (a millisecond or two), is the worker's, so
    // that the frame that asks for the first download does not wait for it.
    InitCurlOnce();
    CURLM* multi = curl_multi_init();
    std::vector<std::unique_ptr<Transfer>> refused;
    {
        // Publishing the handle, or the lack of one, and emptying pending_ happen under one lock.
        // A concurrent Start therefore either has its download in `refused` or sees unavailable_;
        // none is left waiting.
        std::lock_guard lock(mutex_);
        multi_ = multi;
        if (!multi) {
            unavailable_ = true;
            refused.swap(pending_);
        }
    }
    for (auto& t : refused) PostResult(t->download, ErrorResult("downloads are not available"));
    if (!multi) return;
    std::vector<std::unique_ptr<Transfer>> active;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stop_) break;
        }
        AddPending(active);
        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto it = std::find_if(active.begin(), active.end(),
                                   [&](const auto& t) { return t->easy == msg->easy_handle; });
            if (it == active.end()) continue;
            // The result code is read before the handle is removed, as libcurl's message is not
            // valid after that.
            FinishTransfer(**it, msg->data.result);
            // Must come before the erase, which destroys the Transfer and frees its easy handle;
            // libcurl wants a handle out of the multi before it is cleaned up.
            curl_multi_remove_handle(multi, (*it)->easy);
            active.erase(it);
        }
        // Sleeps until there is socket activity, a wakeup or a second has passed. A wakeup sent
        // before the wait begins makes it return at once, so a download queued just after
        // AddPending is not held up.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Detaches what is still running before `active` frees the easy handles; the destructor frees
    // the multi handle after the join.
    for (auto& t : active) curl_multi_remove_handle(multi, t->easy);
}

}  // namespace ls
