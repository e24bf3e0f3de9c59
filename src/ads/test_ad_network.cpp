/*
 * Runs timed jobs on one worker thread against a clock that only Advance moves. Advance flags the
 * worker and blocks until the due jobs have run, which ties each answer to a frame rather than to
 * thread timing. Answer takes two steps: a job on the worker, which then posts the callback to the
 * main thread's queue.
 */
#include "ads/test_ad_network.h"

#include <algorithm>

#include "core/main_thread_queue.h"

namespace ls {

TestAdNetwork::TestAdNetwork(MainThreadQueue& mainThread, const TestAdSettings& settings)
    : mainThread_(mainThread), settings_(settings), offline_(settings.offline), fillRandom_(settings.seed), worker_([this] { Work(); }) {}

TestAdNetwork::~TestAdNetwork() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so the worker cannot miss it between testing its condition and
        // going to sleep. Jobs still queued are dropped.
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void TestAdNetwork::Schedule(double delaySeconds, std::function<void()> work) {
    std::lock_guard lock(mutex_);
    // Due times count from the last Advance: at 10 s, a delay of 0.5 is due at 10.5. A negative
    // delay counts as zero.
    jobs_.push_back({now_ + std::max(0.0, delaySeconds), nextOrder_++, std::move(work)});
}

void TestAdNetwork::Answer(double delaySeconds, std::function<void()> callback) {
    Schedule(delaySeconds, [this, callback = std::move(callback)]() mutable { Raise(std::move(callback)); });
}

void TestAdNetwork::Raise(std::function<void()> callback) { mainThread_.Post(std::move(callback)); }

double TestAdNetwork::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

size_t TestAdNetwork::pendingWork() const {
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

bool TestAdNetwork::HasDue(double until) const {
    return std::any_of(jobs_.begin(), jobs_.end(), [until](const Job& j) { return j.due <= until; });
}

void TestAdNetwork::Advance(double realtime) {
    std::unique_lock lock(mutex_);
    // The clock never runs backwards, even if an earlier time is passed in.
    now_ = std::max(now_, realtime);
    if (!HasDue(now_)) return;
    requested_ = true;
    wake_.notify_one();
    // Waiting releases the mutex, which the worker needs to run the jobs.
    served_.wait(lock, [this] { return !requested_; });
}

void TestAdNetwork::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || requested_; });
        if (stop_) return;
        // Earliest first, in scheduling order among equals; work may schedule more.
        for (;;) {
            auto next = std::min_element(jobs_.begin(), jobs_.end(), [](const Job& a, const Job& b) {
                return a.due != b.due ? a.due < b.due : a.order < b.order;
            });
            if (next == jobs_.end() || next->due > now_) break;
            // The job is taken out before unlocking, because work may call Schedule, which locks
            // the same mutex and can move the vector's elements.
            std::function<void()> work = std::move(next->work);
            jobs_.erase(next);
            lock.unlock();
            work();
            lock.lock();
        }
        requested_ = false;
        served_.notify_all();
    }
}

std::optional<AdError> TestAdNetwork::DrawLoadOutcome(bool capped) {
    if (offline()) return AdError{2, "lanesplit.testads", "Network error: the device is offline"};
    if (settings_.failLoad) return AdError{0, "lanesplit.testads", "Internal error: the test network fails every load"};
    if (capped) return AdError{3, "lanesplit.testads", "No fill (the frequency cap holds)"};
    // With a fill of 0.7, a draw of 0.69 fills and 0.7 does not. At 1 or more no number is drawn,
    // so the random sequence stays where it was.
    if (settings_.fill < 1) {
        const double draw = std::uniform_real_distribution<double>(0, 1)(fillRandom_);
        if (draw >= settings_.fill) return AdError{3, "lanesplit.testads", "No fill"};
    }
    return std::nullopt;
}

}  // namespace ls
