/*
 * Runs queued jobs one at a time on a single thread and posts each completion to the main-thread
 * queue. The mutex is released while a job works, so Run and outstanding need not wait for it.
 */
#include "core/background_worker.h"

#include "core/main_thread_queue.h"

namespace ls {

BackgroundWorker::~BackgroundWorker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    // Joined outside the lock, since the worker needs the mutex to see the stop flag.
    if (thread_.joinable()) thread_.join();
}

JobPtr BackgroundWorker::Run(std::function<void()> work) {
    auto job = std::make_shared<BackgroundJob>();
    {
        std::lock_guard lock(mutex_);
        queue_.emplace_back(job, std::move(work));
        if (!thread_.joinable()) thread_ = std::thread([this] { Work(); });
    }
    wake_.notify_one();
    return job;
}

size_t BackgroundWorker::outstanding() const {
    std::lock_guard lock(mutex_);
    return queue_.size() + running_;
}

void BackgroundWorker::Work() {
    for (;;) {
        std::pair<JobPtr, std::function<void()>> next;
        {
            std::unique_lock lock(mutex_);
            // The condition is checked before sleeping, so a job queued before the worker gets
            // here is not missed.
            wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            next = std::move(queue_.front());
            queue_.pop_front();
            ++running_;
        }
        if (next.second) next.second();
        // Posted before the count drops, so "nothing outstanding" means the completion is queued.
        mainThread_.Post([job = std::move(next.first)] { job->done_ = true; });
        std::lock_guard lock(mutex_);
        --running_;
    }
}

}  // namespace ls
