// Cache file writes (with their fsync) and feed parsing run on the background worker: a slow
// disk or a slow parse holds up the fetch routine, never the frame.
#include <atomic>
#include <chrono>
#include <thread>

#include "core/data_folder.h"
#include "promo/promo_fixture.h"

namespace ls::test {
namespace {

namespace fs = std::filesystem;

class OffMainThreadTest : public PromoTest {
protected:
    void TearDown() override {
        release_ = true;
        DataFolder::SetBeforeSyncHook(nullptr);
        PromoTest::TearDown();
    }
    // Holds the calling thread until the test lets go (or 5 s pass, so a fault cannot hang).
    void Hold() {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!release_ && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Real time passes, no frame runs.
    static bool WaitUntil(const std::function<bool()>& done) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return done();
    }
    std::atomic<bool> release_{false};
    // Set by the sync hook; members, so a hook still set after a failed check touches nothing gone.
    std::atomic<bool> syncing_{false};
    std::atomic<std::thread::id> syncThread_{};
    std::atomic<bool> holding_{false};  // the worker runs the test's own job
};

// A cache write blocked in its fsync: frames go on being called and return while it is held,
// the set waits for its file, and the write is done on another thread.
TEST_F(OffMainThreadTest, AWriteHeldInItsSyncHoldsNoFrame) {
    DataFolder::SetBeforeSyncHook([this] {
        syncThread_ = std::this_thread::get_id();
        syncing_ = true;
        Hold();
    });
    server_.SetFeed(MainFeedText({{"11", "market://details?id=com.a", server_.ImageUrl("a.png?1")}}));
    MakeMainOnly();
    ASSERT_TRUE(RunUntil([&] { return syncing_.load(); }));
    EXPECT_NE(syncThread_.load(), std::this_thread::get_id()) << "the write ran on the main thread";
    for (int i = 0; i < 30; ++i) game_->Frame(1.0 / 60);
    EXPECT_FALSE(release_.load());  // thirty frames came back while the write was held
    EXPECT_FALSE(manager_->Main_VUMReady());
    EXPECT_FALSE(fs::exists(dataDir() / "a_1.png"));
    release_ = true;
    ASSERT_TRUE(MainReady());
    EXPECT_TRUE(fs::exists(dataDir() / "a_1.png"));
}

// Both feeds wait behind a job that holds the worker: they arrive, yet neither is parsed on
// the frame, and both sets become ready once the worker is let go.
TEST_F(OffMainThreadTest, FeedsAreParsedOnTheWorker) {
    server_.SetFeed(FeedText({{"11", "market://details?id=com.a", server_.ImageUrl("a.png?1")},
                              {"12", "market://details?id=com.b", server_.ImageUrl("b.png?1")},
                              {"13", "market://details?id=com.c", server_.ImageUrl("c.png?1")}}));
    MakeGame();
    game_->worker().Run([this] {
        holding_ = true;
        Hold();
    });
    ASSERT_TRUE(WaitUntil([&] { return holding_.load(); }));
    // Frames run until both feeds wait on the worker behind the held job.
    ASSERT_TRUE(RunUntil([&] { return game_->worker().outstanding() >= 3; }));
    EXPECT_FALSE(manager_->MainRootNode.has_value());
    EXPECT_FALSE(manager_->BackscreenRootNode.has_value());
    release_ = true;
    ASSERT_TRUE(BothReady());
    EXPECT_EQ(manager_->Backscreen_BannerURLs.size(), 3u);
}

}  // namespace
}  // namespace ls::test
