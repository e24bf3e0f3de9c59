// Rides on a failing or absent ad network play as on a healthy one, writing only the ad
// managers' own lines.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "app/command_line.h"
#include "app/headless_ride.h"
#include "core/game.h"
#include "core/log.h"
#include "ads/google_ad_manager.h"
#include "ads/test_ad_views.h"
#include "ads/test_banner_ad_service.h"
#include "core/ui.h"
#include "play/headless_script_host.h"
#include "support/game_content.h"
#include "world/pause_menu.h"

namespace ls::app {
namespace {

struct AdRide {
    RideReport report;
    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();
};

AdRide Ride(const std::string& ads) {
    RideOptions options;
    options.env = 0;
    options.mode = 1;
    options.seconds = 12;
    options.autopilot = true;
    std::string error;
    EXPECT_TRUE(ParseTestAdSettings(ads, options.ads, error)) << error;
    HeadlessRide ride(options, test::GameContent());
    AdRide result;
    ride.game().log().AddSink(result.log);
    result.report = ride.Run();
    return result;
}

// Without a frequency cap (cap=0), so that every request is answered as the network would.
TEST(AdsRide, OfflineAndFailingNetworksRideAsAHealthyOne) {
    const AdRide healthy = Ride("cap=0");
    EXPECT_EQ(healthy.log->Count("Interstitial ad loaded with response : "), 2);
    EXPECT_EQ(healthy.log->Count("Loading banner ad."), 1);
    struct Case {
        const char* ads;
        int loadErrors;  // "interstitial ad failed to load an ad with error : "
        const char* because;
    };
    for (const Case& c : {Case{"cap=0,offline", 1, "Code: 2"}, Case{"cap=0,fail=load", 2, "Code: 0"},
                          Case{"cap=0,latency=0.2,fill=0", 2, "No fill"}, Case{"cap=0,never-answer", 0, ""}}) {
        SCOPED_TRACE(c.ads);
        const AdRide run = Ride(c.ads);
        EXPECT_EQ(run.report.distance, healthy.report.distance);
        EXPECT_EQ(run.report.passes, healthy.report.passes);
        EXPECT_EQ(run.log->Count("Interstitial ad loaded"), 0);
        EXPECT_EQ(run.log->Count(LogLevel::Error, "interstitial ad failed to load an ad with error : "), c.loadErrors);
        if (*c.because) {
            // Each interstitial error names the cause; the banner's, loaded again, do too.
            auto failures = [&](std::string_view prefix) {
                int n = 0;
                for (const auto& line : run.log->lines)
                    n += line.text.starts_with(prefix) && line.text.find(c.because) != std::string::npos;
                return n;
            };
            EXPECT_EQ(failures("interstitial ad failed to load an ad with error : "), c.loadErrors);
            EXPECT_GE(failures("banner ad failed to load an ad with error : "), 2);
        }
        // Every line is one of the managers' own.
        for (const auto& line : run.log->lines) {
            const bool known = line.text == "Interstitial ad is not ready yet." ||
                               line.text == "Loading the interstitial ad." || line.text == "Creating banner view" ||
                               line.text == "Loading banner ad." ||
                               line.text.starts_with("interstitial ad failed to load an ad with error : ") ||
                               line.text.starts_with("banner ad failed to load an ad with error : ") ||
                               line.text == "Counter reached 0";
            EXPECT_TRUE(known) << line.text;
        }
    }
}

// Around a ride: the banner from the start, hidden by the pause and shown again on resume, which
// also brings the interstitial behind its loading panel. The ride stands still under the panel
// and the ad, which cover the road, and goes on once both are gone.
TEST(AdsRide, PauseHidesTheBannerAndResumeShowsAnInterstitialThenTheBanner) {
    RideOptions options;
    options.env = 0;
    options.mode = 1;
    options.autopilot = true;
    HeadlessRide ride(options, test::GameContent());
    Game& game = ride.game();
    auto seconds = [&](double s) {
        for (int i = 0; i < static_cast<int>(s * 60); ++i) ride.Step();
    };
    seconds(8);  // the banner loaded 1 s after the start, the interstitial 2 s; riding since "GO !"
    SceneObject* strip = game.FindByName(TestAdViews::kBannerName);
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->activeSelf());
    ASSERT_NE(GoogleAdManager::Instance->interstitialAd, nullptr);

    PauseMenu* pause = game.FindObjectOfType<PauseMenu>();
    pause->Pause();
    seconds(0.1);
    EXPECT_FALSE(strip->activeSelf());
    EXPECT_EQ(game.clock().timeScale, 0);
    SceneObject* bike = game.FindWithTag("Player");
    ASSERT_NE(bike, nullptr);
    const double pausedAt = game.clock().time;
    const double bikeAt = bike->transform().position().z - game.origin().shifted();
    pause->Resume();
    EXPECT_EQ(game.clock().timeScale, 1);
    EXPECT_TRUE(GoogleAdManager::Instance->AdLoadingPanel->activeSelf());
    seconds(0.1);
    EXPECT_TRUE(strip->activeSelf());
    seconds(2);
    EXPECT_TRUE(game.FindByName(TestAdViews::kInterstitialName) != nullptr);
    seconds(3);  // the panel is gone after 1 s; the ad stays until the player closes it
    EXPECT_FALSE(GoogleAdManager::Instance->AdLoadingPanel->activeSelf());
    EXPECT_EQ(game.clock().time, pausedAt);
    EXPECT_EQ(bike->transform().position().z - game.origin().shifted(), bikeAt);
    ASSERT_TRUE(game.FindByName(TestAdViews::kInterstitialCloseName)->GetComponent<Button>()->Click());
    seconds(1);
    EXPECT_EQ(game.FindByName(TestAdViews::kInterstitialName), nullptr);  // closed (hidden)
    EXPECT_NEAR(game.clock().time, pausedAt + 1, 0.05);
    const double after = bike->transform().position().z - game.origin().shifted();
    EXPECT_GT(after, bikeAt + 20);
}

// P and Esc under the panel before an interstitial (and under the ad) reach the page only: the
// ride beneath is neither paused nor resumed, so no second interstitial is asked for.
TEST(AdsRide, KeysUnderTheAdPanelReachNothingBeneath) {
    RideOptions options;
    options.env = 0;
    options.mode = 1;
    options.autopilot = true;
    HeadlessRide ride(options, test::GameContent());
    Game& game = ride.game();
    auto log = std::make_shared<CaptureSink>();
    game.log().AddSink(log);
    play::HeadlessScriptHost keys(game);  // the keys as a script or the desktop's keyboard press them
    auto press = [&](Key key) {
        keys.Key(key, true);
        ride.Step();
        keys.Key(key, false);
        ride.Step();
    };
    for (int i = 0; i < 8 * 60; ++i) ride.Step();
    ASSERT_NE(GoogleAdManager::Instance->interstitialAd, nullptr);
    PauseMenu* pause = game.FindObjectOfType<PauseMenu>();
    SceneObject* panel = GoogleAdManager::Instance->AdLoadingPanel.get();

    press(Key::P);  // pause
    ASSERT_TRUE(pause->pauseMenu->activeSelf());
    press(Key::P);  // resume: the panel comes before the ad
    ASSERT_TRUE(panel->activeSelf());
    ASSERT_FALSE(pause->pauseMenu->activeSelf());
    for (Key key : {Key::P, Key::P, Key::Escape, Key::Escape, Key::P}) {
        press(key);
        EXPECT_FALSE(pause->pauseMenu->activeSelf());
        EXPECT_EQ(game.clock().timeScale, 1);
    }
    for (int i = 0; i < 4 * 60; ++i) ride.Step();
    EXPECT_TRUE(game.FindByName(TestAdViews::kInterstitialName) != nullptr);
    press(Key::Escape);  // under the ad itself
    EXPECT_FALSE(pause->pauseMenu->activeSelf());
    EXPECT_EQ(log->Count("Showing interstitial ad."), 1);
    EXPECT_EQ(log->Count("Destroying banner ad."), 1);  // the one pause hid the banner once

    // Once the ad is closed, the key pauses again.
    ASSERT_TRUE(game.FindByName(TestAdViews::kInterstitialCloseName)->GetComponent<Button>()->Click());
    ride.Step();
    press(Key::Escape);
    EXPECT_TRUE(pause->pauseMenu->activeSelf());
}

// A ride paused and resumed every 10 s of real time for 200 s: every resume asks for an
// interstitial (and always will), and the test network fills at most one per cap; ads.json's
// cap is 90 s, `--ads cap=S` sets it for a run, and cap=0 fills every request.
TEST(AdsRide, TheTestNetworkFillsAtMostOneInterstitialPerCap) {
    struct Case {
        const char* ads;
        double cap;
        int fewestShown;  // a cap still lets ads through
    };
    for (const Case& c : {Case{"", 90, 2}, Case{"cap=30", 30, 4}, Case{"cap=0", 0, 19}}) {
        SCOPED_TRACE(c.ads);
        RideOptions options;
        options.env = 0;
        options.mode = 1;
        options.fps = 20;
        options.noTraffic = true;
        std::string error;
        ASSERT_TRUE(ParseTestAdSettings(c.ads, options.ads, error)) << error;
        HeadlessRide ride(options, test::GameContent());
        Game& game = ride.game();
        auto log = std::make_shared<CaptureSink>();
        game.log().AddSink(log);
        const TestAdViews* views = game.FindObjectOfType<TestAdViews>();
        PauseMenu* pause = game.FindObjectOfType<PauseMenu>();
        std::vector<double> shownAt;
        int resumes = 0;
        while (game.clock().realtime < 200) {
            ride.Step();
            const int shown = views->banner->screen().interstitialsShown;
            if (shown > static_cast<int>(shownAt.size())) shownAt.push_back(game.clock().realtime);
            if (views->banner->screen().interstitialOpen) views->banner->CloseInterstitial();
            if (std::fmod(game.clock().realtime + 1e-6, 10) < 0.05) {
                pause->Pause();
                pause->Resume();
                ++resumes;
            }
        }
        EXPECT_EQ(resumes, 20);
        EXPECT_GE(static_cast<int>(shownAt.size()), c.fewestShown);
        for (size_t i = 1; i < shownAt.size(); ++i) EXPECT_GE(shownAt[i] - shownAt[i - 1], c.cap) << i;
        // A request the cap holds back is a load without fill, with the manager's own line.
        const int capped = log->Count(LogLevel::Error, "interstitial ad failed to load an ad with error : ");
        EXPECT_EQ(capped, log->Count("No fill (the frequency cap holds)"));
        EXPECT_EQ(capped > 0, c.cap > 0);
    }
}

TEST(AdsRide, BadAdSettingsExitWithUsageStatusAndHelpNamesTheOption) {
    std::ostringstream out, err;
    EXPECT_EQ(RunCommandLine({"--headless", "--ads", "fill=2"}, out, err), 2);
    EXPECT_NE(err.str().find("fill=2"), std::string::npos);
    std::ostringstream helpOut, helpErr;
    EXPECT_EQ(RunCommandLine({"--help"}, helpOut, helpErr), 0);
    EXPECT_NE(helpOut.str().find("--ads SETTINGS"), std::string::npos);
}

}  // namespace
}  // namespace ls::app
