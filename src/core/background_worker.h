#pragma once
// Work that would hold up a frame (cache file writes with their fsync, parsing a large feed)
// runs on one worker thread, started with the first job, in posting order. A job is done only
// once the frame's call pass has taken its completion from the main-thread queue, so a routine
// awaits it like a download and reads what the work left behind on the main thread.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "core/routine.h"

namespace ls {

class MainThreadQueue;

class BackgroundJob {
public:
    bool isDone() const { return done_; }
    // The flag a routine waits on.
    const bool* doneFlag() const { return &done_; }

private:
    friend class BackgroundWorker;
    bool done_ = false;
};
using JobPtr = std::shared_ptr<BackgroundJob>;

// `co_await WaitFor(job)` in a routine: resumes once the job's completion reached the main thread.
struct WaitForJob {
    JobPtr job;  // held so the flag outlives the wait
    bool await_ready() const noexcept { return !job || job->isDone(); }
    void await_suspend(Routine::Handle h) const { WaitForFlag{job->doneFlag()}.await_suspend(h); }
    void await_resume() const noexcept {}
};
inline WaitForJob WaitFor(JobPtr job) { return {std::move(job)}; }

class BackgroundWorker {
public:
    explicit BackgroundWorker(MainThreadQueue& mainThread) : mainThread_(mainThread) {}
    // Finishes the job under way; the ones still queued are dropped (their routines go with
    // the game).
    ~BackgroundWorker();
    BackgroundWorker(const BackgroundWorker&) = delete;
    BackgroundWorker& operator=(const BackgroundWorker&) = delete;

    // Main thread: queues `work` for the worker. It touches only what it was given (values, or
    // shared state the caller reads once the job is done), never the game.
    JobPtr Run(std::function<void()> work);
    // Any thread: jobs queued or under way whose completion has not been posted yet.
    size_t outstanding() const;

private:
    void Work();

    MainThreadQueue& mainThread_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::pair<JobPtr, std::function<void()>>> queue_;  // guarded by mutex_
    size_t running_ = 0;                                           // guarded by mutex_
    bool stop_ = false;                                            // guarded by mutex_
    std::thread thread_;
};

}  // namespace ls
