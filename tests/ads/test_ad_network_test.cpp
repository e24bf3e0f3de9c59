// The test ad network's worker: answers come in the frame their latency runs out, in order,
// and the same settings give the same answers in the same frames.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "ads/test_ad_network.h"
#include "core/main_thread_queue.h"

namespace ls::test {
namespace {

// Frame by frame at 60 per second: which answers reached the main thread in which frame.
std::vector<std::string> Answers(const TestAdSettings& settings, int loads) {
    MainThreadQueue queue;
    TestAdNetwork network(queue, settings);
    std::vector<std::string> got;
    int frame = 0;
    for (int i = 0; i < loads; ++i) {
        network.Schedule(settings.latency + 0.1 * i, [&network, &got, &frame] {
            const auto error = network.DrawLoadOutcome();
            network.Raise([&got, &frame, error] {
                got.push_back(std::to_string(frame) + (error ? " " + error->message : " filled"));
            });
        });
    }
    for (frame = 1; frame <= 600 && network.pendingWork() > 0; ++frame) {
        network.Advance(frame / 60.0);
        queue.RunPosted();
    }
    return got;
}

TEST(TestAdNetworkTest, AnswersArriveInTheFrameTheirLatencyRunsOutInOrder) {
    TestAdSettings s;
    s.latency = 0.5;
    const std::vector<std::string> got = Answers(s, 3);
    const std::vector<std::string> expected = {"30 filled", "36 filled", "42 filled"};
    EXPECT_EQ(got, expected);
}

TEST(TestAdNetworkTest, TheSameSeedGivesTheSameFillsAndAnotherSeedOthers) {
    TestAdSettings s;
    s.latency = 0.2;
    s.fill = 0.5;
    const auto first = Answers(s, 40);
    EXPECT_EQ(first, Answers(s, 40));
    int filled = 0;
    for (const auto& a : first) filled += a.ends_with("filled");
    EXPECT_GT(filled, 8);
    EXPECT_LT(filled, 32);
    s.seed = 2;
    EXPECT_NE(first, Answers(s, 40));
}

TEST(TestAdNetworkTest, NothingRunsBeforeItIsDueAndWorkRunsOnTheWorker) {
    MainThreadQueue queue;
    TestAdNetwork network(queue, {});
    std::thread::id ranOn;
    network.Schedule(1, [&] { ranOn = std::this_thread::get_id(); });
    network.Advance(0.99);
    EXPECT_EQ(network.pendingWork(), 1u);
    network.Advance(1.0);
    EXPECT_EQ(network.pendingWork(), 0u);
    EXPECT_EQ(ranOn, network.workerThread());
    EXPECT_NE(ranOn, std::this_thread::get_id());
}

}  // namespace
}  // namespace ls::test
