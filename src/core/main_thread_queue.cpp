#include "core/main_thread_queue.h"

#include <utility>

namespace ls {

MainThreadQueue::MainThreadQueue() {
    // Both buffers keep their capacity across swaps, so a steady frame allocates nothing.
    posted_.reserve(32);
    running_.reserve(32);
}

void MainThreadQueue::Post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    posted_.push_back(std::move(work));
}

void MainThreadQueue::RunPosted() {
    {
        std::lock_guard lock(mutex_);
        if (posted_.empty()) return;
        running_.swap(posted_);
    }
    // No lock is held while the work runs: it may post again, from this thread or another.
    for (auto& work : running_)
        if (work) work();
    running_.clear();
}

size_t MainThreadQueue::pendingCount() const {
    std::lock_guard lock(mutex_);
    return posted_.size();
}

}  // namespace ls
