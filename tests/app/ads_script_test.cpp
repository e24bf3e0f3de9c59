// The scripted player through the ad flows: a free-coins video watched in the coin shop, a
// bike's videos watched (and one skipped) until it unlocks, and the daily chest waited out and
// claimed, on content whose chest waits 45 seconds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/command_line.h"
#include "support/temp_dir.h"

namespace ls::app {
namespace {

// The game's content with a chest that opens 45 s after the first start.
void ShortChestContent(const std::filesystem::path& dir) {
    // Copies the whole content folder, so the patch below changes only the test's own copy. The
    // recursive copy creates dir itself when it is not there yet.
    std::filesystem::copy(std::filesystem::path(LANESPLIT_SOURCE_DIR) / "assets" / "content", dir,
                          std::filesystem::copy_options::recursive);
    // The text is read whole into memory first, because opening menus.json for writing further
    // down empties it.
    std::ifstream in(dir / "menus.json");
    std::stringstream text;
    text << in.rdbuf();
    // Every msToWait number becomes 45000 ms, whatever it was. If the pattern matches nothing, or
    // the value already is 45000, the text comes back unchanged and the assertion below marks the
    // test as failed. ASSERT_NE returns without a value, so this helper has to stay void.
    const std::string patched = std::regex_replace(text.str(), std::regex("\"msToWait\": *[0-9]+"), "\"msToWait\": 45000");
    ASSERT_NE(patched, text.str());
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // game opens it.
    std::ofstream(dir / "menus.json") << patched;
}

// The coin balance tells which rewards were paid: 1000 at the start, 1100 after the shop video,
// 1200 after the chest. The chest depends on the script's total time. The waits before the last
// one add up to 36.1 s, short of the 45 s, and the final 15 s bring them to 51.1 s, so shortening
// an earlier wait can leave the chest closed.
TEST(AdsScript, FreeCoinsBikeVideosAndTheDailyChest) {
    test::TempDir dir;
    const auto content = dir.path() / "content";
    ShortChestContent(content);
    const char* previous = std::getenv("LANESPLIT_CONTENT_DIR");
    // Copied before setenv runs, since changing the variable may invalidate the text getenv points
    // to. Afterwards the pointer serves only to tell whether the variable was set at all.
    const std::string restore = previous ? previous : "";
    ::setenv("LANESPLIT_CONTENT_DIR", content.c_str(), 1);
    const auto script = dir.path() / "ads.txt";
    // The countdown reads 3 two seconds into a video, so a wait of 6.5 s covers one to its end,
    // reward included. The second bike video is closed after 2 s and leaves the count at 1. The
    // two full ones after it bring the count to 2 and then unlock the bike, which also becomes the
    // current one.
    std::ofstream(script) << "tap ACCEPT\n"
                             "wait 4.1\n"
                             "expect scene MainMenu\n"
                             "expect text Coins 1000\n"
                             "expect store ChestsOpened 0\n"
                             "# the video service starts and loads in 2 s\n"
                             "wait 2.5\n"
                             "tap ShopButton\n"
                             "tap FREE COINS\n"
                             "wait 2\n"
                             "expect text TestVideoCountdown 3\n"
                             "wait 3.5\n"
                             "expect text Coins 1100\n"
                             "expect store Coins 1100\n"
                             "tap CLOSE\n"
                             "tap GARAGE\n"
                             "tap Nextbtn\n"
                             "# the next video loads a second after the last one ended\n"
                             "wait 1\n"
                             "tap WatchAdButton\n"
                             "wait 6.5\n"
                             "expect store BikeUnlockVideos1 1\n"
                             "tap WatchAdButton\n"
                             "wait 2\n"
                             "tap TestVideoClose\n"
                             "wait 1.5\n"
                             "expect store BikeUnlockVideos1 1\n"
                             "tap WatchAdButton\n"
                             "wait 6.5\n"
                             "expect store BikeUnlockVideos1 2\n"
                             "tap WatchAdButton\n"
                             "wait 6.5\n"
                             "expect store Bike1 3\n"
                             "expect store CurrentBike 1\n"
                             "tap BackButton\n"
                             "tap ChestButton\n"
                             "wait 15\n"
                             "expect text ChestTimer CLAIM\n"
                             "tap DayCard\n"
                             "expect store ChestsOpened 1\n"
                             "expect text Coins 1200\n";
    std::ostringstream out, err;
    // The data folder lies inside the temporary one, so the run starts from an empty store, as the
    // expected 1000 coins and 0 opened chests require.
    const int status =
        RunCommandLine({"--headless", "--script", script.string(), "--data-dir", (dir.path() / "data").string()}, out, err);
    // The environment belongs to the whole process, so it is put back for the tests that run after
    // this one. A variable that was unset is removed again rather than left empty.
    if (previous) ::setenv("LANESPLIT_CONTENT_DIR", restore.c_str(), 1);
    else ::unsetenv("LANESPLIT_CONTENT_DIR");
    EXPECT_EQ(status, 0) << err.str();
}

// A menu visit on a network that is down or failing plays as usual and pays nothing.
TEST(AdsScript, AMenuVisitOfflineOrOnAFailingNetworkPlaysNormally) {
    // Each value goes to --ads as it stands and has to end the same way: no reward, and a ride
    // that still starts.
    for (const char* ads : {"offline", "fail=load", "fail=show", "never-answer"}) {
        SCOPED_TRACE(ads);
        // A new folder for each case keeps the store of one visit from leaking into the next.
        test::TempDir dir;
        const auto script = dir.path() / "visit.txt";
        // Both 6 s waits outlast a whole video, so a reward paid by mistake would show in the
        // coins or in the bike's count. The taps that follow also prove that no failed ad is left
        // covering the menu, because the script must still reach the ride.
        std::ofstream(script) << "tap ACCEPT\n"
                                 "wait 4.1\n"
                                 "expect scene MainMenu\n"
                                 "wait 3\n"
                                 "tap ShopButton\n"
                                 "tap FREE COINS\n"
                                 "wait 6\n"
                                 "expect text Coins 1000\n"
                                 "tap CLOSE\n"
                                 "tap GARAGE\n"
                                 "tap Nextbtn\n"
                                 "tap WatchAdButton\n"
                                 "wait 6\n"
                                 "expect store BikeUnlockVideos1 0\n"
                                 "tap BackButton\n"
                                 "tap ChestButton\n"
                                 "tap CLOSE\n"
                                 "tap PLAY\n"
                                 "tap Mode1\n"
                                 "tap NEXT\n"
                                 "tap Environment0\n"
                                 "tap START\n"
                                 "wait 4.1\n"
                                 "expect scene 2\n";
        std::ostringstream out, err;
        const int status = RunCommandLine({"--headless", "--script", script.string(), "--data-dir",
                                           (dir.path() / "data").string(), "--ads", ads},
                                          out, err);
        EXPECT_EQ(status, 0) << err.str();
    }
}

// The test network's cap from ads.json holds every interstitial back until the first ride has
// started: a menu visit and the first ride's start show none. Without a cap the ad loaded in
// the menu covers the ride, pause button and all, from 2 s after its start until it is closed.
TEST(AdsScript, NoInterstitialBeforeTheFirstRideHasStarted) {
    struct Case {
        const char* ads;
        int status;
    };
    // The second case is the control. It shows that an ad really would cover the ride at this
    // moment, without which the first case could pass simply because no ad was ready.
    for (const Case& c : {Case{"", 0}, Case{"cap=0", 3}}) {
        SCOPED_TRACE(c.ads);
        test::TempDir dir;
        const auto script = dir.path() / "first-ride.txt";
        // The 10 s in the menu give an ad time to load, and the 5 s in the ride go well past the 2
        // s after which it would appear. The last tap is the probe: it succeeds only if nothing
        // covers the pause button.
        std::ofstream(script) << "tap ACCEPT\n"
                                 "wait 4.1\n"
                                 "expect scene MainMenu\n"
                                 "wait 10\n"
                                 "tap PLAY\n"
                                 "tap Mode1\n"
                                 "tap NEXT\n"
                                 "tap Environment0\n"
                                 "tap START\n"
                                 "wait 4.1\n"
                                 "expect scene 2\n"
                                 "wait 5\n"
                                 "tap PauseButton\n";
        std::ostringstream out, err;
        const int status = RunCommandLine({"--headless", "--script", script.string(), "--ads", c.ads}, out, err);
        EXPECT_EQ(status, c.status) << err.str();
    }
}

}  // namespace
}  // namespace ls::app
