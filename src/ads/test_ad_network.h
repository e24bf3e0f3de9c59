#pragma once
// The network that the test ad services play: answers come after a latency of real time and
// are worked out on a worker thread, as a real ad SDK's are, then handed to the game's main
// thread through its MainThreadQueue. The worker keeps to the runtime's real-time clock: the
// frame tells it the time, and answers due by then are worked out before the frame goes on,
// so the same run gives the same answers in the same frames (headless runs repeat exactly).
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "ads/banner_ad_service.h"
#include "ads/test_ad_settings.h"

namespace ls {

class MainThreadQueue;

class TestAdNetwork {
public:
    TestAdNetwork(MainThreadQueue& mainThread, const TestAdSettings& settings);
    ~TestAdNetwork();
    TestAdNetwork(const TestAdNetwork&) = delete;
    TestAdNetwork& operator=(const TestAdNetwork&) = delete;

    const TestAdSettings& settings() const { return settings_; }
    // Any thread: whether the device has no network, from the settings until SetOffline.
    bool offline() const { return offline_.load(); }
    // Main thread: the device loses or regains its network (answers worked out later see it).
    void SetOffline(bool offline) { offline_.store(offline); }

    // Main thread: `work` runs on the worker thread once `delaySeconds` of real time have passed.
    void Schedule(double delaySeconds, std::function<void()> work);
    // Main thread: `callback` reaches the main thread after `delaySeconds`, by way of the worker.
    void Answer(double delaySeconds, std::function<void()> callback);
    // Worker thread: hands `callback` to the main thread's next call pass.
    void Raise(std::function<void()> callback);
    // Main thread, once a frame: the runtime's real time in seconds. Work due by then runs on
    // the worker before this returns.
    void Advance(double realtime);
    // Main thread: the real time of the last Advance.
    double now() const;

    // Worker thread: the outcome of one load: none, or why it failed (offline, told to fail, no
    // fill). A load the frequency cap held back (`capped`) gets no fill without a draw.
    std::optional<AdError> DrawLoadOutcome(bool capped = false);

    std::thread::id workerThread() const { return worker_.get_id(); }
    size_t pendingWork() const;

private:
    struct Job {
        double due;
        uint64_t order;
        std::function<void()> work;
    };
    void Work();
    bool HasDue(double until) const;  // mutex held

    MainThreadQueue& mainThread_;
    const TestAdSettings settings_;
    std::atomic<bool> offline_;
    std::mt19937_64 fillRandom_;  // worker thread only

    mutable std::mutex mutex_;
    std::condition_variable wake_, served_;
    std::vector<Job> jobs_;   // guarded by mutex_
    double now_ = 0;          // guarded by mutex_
    bool requested_ = false;  // guarded: the worker is to run what is due by now_
    bool stop_ = false;       // guarded
    uint64_t nextOrder_ = 0;  // guarded
    std::thread worker_;      // last: starts once the rest is set up
};

}  // namespace ls
