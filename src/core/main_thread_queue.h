#pragma once
// Work handed to the main thread from any other thread (an ad service's worker, a download
// worker). Posting is thread-safe; the frame's call pass runs what was posted, in posting
// order, on the main thread, so game code never sees another thread.
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace ls {

class MainThreadQueue {
public:
    MainThreadQueue();

    // Any thread: queues `work` for the next call pass.
    void Post(std::function<void()> work);
    // Main thread, once a frame: runs everything posted before the call began. Work posted
    // while it runs waits for the next frame, so a callback that posts again cannot spin.
    void RunPosted();
    // Any thread: how many callables wait for the next pass.
    size_t pendingCount() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> posted_;   // guarded by mutex_
    std::vector<std::function<void()>> running_;  // main thread only
};

}  // namespace ls
