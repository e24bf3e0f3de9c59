#pragma once
// Downloads on libcurl's multi interface, run by one worker thread that starts with the first
// download. Finished downloads (pictures decoded on the worker) are handed to the main thread
// through the main-thread queue.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/http.h"

namespace ls {

class MainThreadQueue;

class CurlHttpClient : public HttpClient {
public:
    CurlHttpClient(MainThreadQueue& mainThread, HttpSettings settings);
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    DownloadPtr Get(std::string url, DownloadKind kind) override;
    DownloadPtr GetImage(std::string url, const ImageLimits& limits) override;
    size_t unfinished() const override { return unfinished_->load(); }
    const HttpSettings& settings() const { return settings_; }

private:
    struct Transfer;
    DownloadPtr Start(std::string url, DownloadKind kind, const ImageLimits& image);
    void StartWorker();
    void Work();
    void AddPending(std::vector<std::unique_ptr<Transfer>>& active);
    void FinishTransfer(Transfer& transfer, int curlCode);
    void PostResult(DownloadPtr download, DownloadResult result);

    MainThreadQueue& mainThread_;
    const HttpSettings settings_;
    std::mutex mutex_;
    void* multi_ = nullptr;                           // CURLM*, made by the worker; guarded by mutex_
    bool unavailable_ = false;                        // guarded by mutex_: libcurl could not start
    std::vector<std::unique_ptr<Transfer>> pending_;  // guarded by mutex_
    bool stop_ = false;                               // guarded by mutex_
    std::thread worker_;
    // Handed to the main thread with each result, so the count drops once it is finished there.
    std::shared_ptr<std::atomic<size_t>> unfinished_ = std::make_shared<std::atomic<size_t>>(0);
};

}  // namespace ls
