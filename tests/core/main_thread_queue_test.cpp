// Work posted from other threads runs on the main thread, in order, in the frame's call pass.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/behaviour.h"
#include "core/game.h"

namespace ls {
namespace {

// Checks that work posted to a game's main-thread queue is held until Frame drains it, then runs
// on the thread that called Frame, in posting order, between the Update and AfterUpdate hooks.
// Posts come from worker threads, from the test itself and from a posted call that is already
// running. The posted lambdas write to locals of the test by reference, so those locals must
// outlive the frame that runs them.
TEST(MainThreadQueue, WorkPostedFromWorkersRunsOnTheMainThreadInPostingOrder) {
    Game game;
    const auto mainId = std::this_thread::get_id();
    std::vector<int> ran;
    std::atomic<int> offMain{0};
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            game.mainThread().Post([&, i] {
                if (std::this_thread::get_id() != mainId) ++offMain;
                ran.push_back(i);
            });
    });
    // Joining first guarantees that all 100 posts are queued before the frame, so one frame must
    // run them all.
    worker.join();
    EXPECT_TRUE(ran.empty()) << "nothing runs before the frame drains the queue";
    game.Frame(1.0 / 60);
    ASSERT_EQ(ran.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[i], i);
    EXPECT_EQ(offMain.load(), 0);
}

TEST(MainThreadQueue, ManyPostersLoseNothing) {
    Game game;
    std::atomic<int> posted{0};
    // A plain int is enough because posted calls run on the main thread alone; posted is atomic
    // because four workers raise it.
    int ran = 0;
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                game.mainThread().Post([&] { ++ran; });
                ++posted;
            }
        });
    // The main thread keeps running frames while the workers post.
    while (posted.load() < 2000) game.Frame(1.0 / 60);
    for (auto& w : workers) w.join();
    // A worker raises posted after Post returns, so at 4 * 500 = 2000 everything is queued, though
    // some of it perhaps after the last drain. This frame runs that remainder.
    game.Frame(1.0 / 60);
    EXPECT_EQ(ran, 2000);
}

TEST(MainThreadQueue, WorkPostedWhileDrainingWaitsForTheNextFrame) {
    Game game;
    int second = 0;
    game.mainThread().Post([&] { game.mainThread().Post([&] { ++second; }); });
    game.Frame(1.0 / 60);
    EXPECT_EQ(second, 0);
    // The outer call has run and left the queue, so the one entry is the inner call.
    EXPECT_EQ(game.mainThread().pendingCount(), 1u);
    game.Frame(1.0 / 60);
    EXPECT_EQ(second, 1);
}

class UpdateMarker : public Behaviour {
public:
    LS_COMPONENT(UpdateMarker)
    std::vector<std::string>* trace = nullptr;
    void Update() override { trace->push_back("Update"); }
    void AfterUpdate() override { trace->push_back("AfterUpdate"); }
};

TEST(MainThreadQueue, RunsBetweenUpdateAndAfterUpdateAlsoWhilePaused) {
    Game game;
    std::vector<std::string> trace;
    game.CreateObject("m")->AddComponent<UpdateMarker>()->trace = &trace;
    game.SetTimeScale(0);  // an ad callback must arrive while the ride's end pauses the game
    game.mainThread().Post([&] { trace.push_back("posted"); });
    game.Frame(1.0 / 60);
    EXPECT_EQ(trace, (std::vector<std::string>{"Update", "posted", "AfterUpdate"}));
}

}  // namespace
}  // namespace ls
