// The background worker: jobs run on its thread in posting order, and are done only once the
// main thread's call pass has taken their completion.
#include "core/background_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <chrono>
#include <thread>
#include <vector>

#include "core/main_thread_queue.h"

namespace ls {
namespace {

bool WaitFor(const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < giveUp) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
}

TEST(BackgroundWorkerTest, JobsRunOffTheMainThreadInOrderAndFinishInTheCallPass) {
    MainThreadQueue queue;
    BackgroundWorker worker(queue);
    std::vector<int> order;  // written by the worker only, read once every job is done
    std::vector<std::thread::id> threads(3);
    std::vector<JobPtr> jobs;
    for (int i = 0; i < 3; ++i)
        jobs.push_back(worker.Run([&, i] {
            order.push_back(i);
            threads[size_t(i)] = std::this_thread::get_id();
        }));
    ASSERT_TRUE(WaitFor([&] { return worker.outstanding() == 0; }));
    for (const JobPtr& job : jobs) EXPECT_FALSE(job->isDone()) << "done before the call pass";
    EXPECT_EQ(queue.pendingCount(), 3u);
    queue.RunPosted();
    for (const JobPtr& job : jobs) EXPECT_TRUE(job->isDone());
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    for (const auto& id : threads) EXPECT_NE(id, std::this_thread::get_id());
}

// A worker that goes with jobs still queued finishes the one under way and drops the rest.
TEST(BackgroundWorkerTest, GoesWithoutRunningWhatIsStillQueued) {
    MainThreadQueue queue;
    std::atomic<bool> started{false}, release{false};
    std::atomic<int> ran{0};
    std::thread releaser;
    {
        BackgroundWorker worker(queue);
        worker.Run([&] {
            started = true;
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ++ran;
        });
        for (int i = 0; i < 5; ++i) worker.Run([&] { ++ran; });
        ASSERT_TRUE(WaitFor([&] { return started.load(); }));
        EXPECT_EQ(worker.outstanding(), 6u);
        releaser = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            release = true;
        });
    }  // the worker waits for the job under way here
    releaser.join();
    EXPECT_EQ(ran.load(), 1);
}

}  // namespace
}  // namespace ls
