#pragma once
// A headless game with the test ad network installed as the frontends install it, the ad
// managers built as the scenes build them, and a log capture that notes each line's thread.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "ads/google_ad_manager.h"
#include "ads/test_ad_network.h"
#include "ads/test_ad_views.h"
#include "ads/test_banner_ad_service.h"
#include "ads/test_rewarded_ad_service.h"
#include "core/game.h"
#include "core/log.h"
#include "core/ui.h"
#include "scenes/ads_builder.h"

namespace ls::test {

inline constexpr double kFrame = 1.0 / 60;

// Every line with the thread that wrote it.
class ThreadedCapture : public CaptureSink {
public:
    void Write(LogLevel level, std::string_view line) override {
        std::lock_guard lock(mutex);
        CaptureSink::Write(level, line);
        threads.push_back(std::this_thread::get_id());
    }
    std::mutex mutex;
    std::vector<std::thread::id> threads;
};

inline scenes::AdsDef TestAdsDef() {
    scenes::AdsDef a;
    a.bannerID = "banner-unit";
    a.interstitialID = "interstitial-unit";
    a.requestKeyword = "racing";
    a.androidGameId = "game-android";
    a.iOSGameId = "game-ios";
    a.androidAdUnitId = "Rewarded_Android";
    a.iOSAdUnitId = "Rewarded_iOS";
    return a;
}

class AdsTest : public ::testing::Test {
protected:
    AdsTest() { game.log().AddSink(logs); }

    // Installs the test network; scenes 0 and 1 each hold a banner manager, as every scene does.
    void Install(const TestAdSettings& settings = {}) {
        views = InstallTestAdServices(game, settings);
        game.RegisterScene("First", [](Game& g) { scenes::BuildBannerAdManager(g, TestAdsDef()); });
        game.RegisterScene("Second", [](Game& g) { scenes::BuildBannerAdManager(g, TestAdsDef()); });
    }
    void Load(int scene) {
        game.LoadSceneNow(scene);
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) game.Frame(kFrame);
    }
    void RunFor(double seconds) { Frames(static_cast<int>(std::lround(seconds / kFrame))); }
    // Frames until `done` (at most `seconds` of real time); true when it came.
    bool Until(const std::function<bool()>& done, double seconds = 10) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame) && !done(); ++i) game.Frame(kFrame);
        return done();
    }

    GoogleAdManager* ads() const { return GoogleAdManager::Instance; }
    TestBannerAdService& bannerNet() const { return *views->banner; }
    TestRewardedAdService& videoNet() const { return *views->rewarded; }
    SceneObject* loadingPanel() const { return ads()->AdLoadingPanel.get(); }
    bool InterstitialOpen() const { return bannerNet().screen().interstitialOpen; }
    int Lines(std::string_view text) const { return logs->Count(text); }
    int Errors(std::string_view text) const { return logs->Count(LogLevel::Error, text); }

    Game game;
    std::shared_ptr<ThreadedCapture> logs = std::make_shared<ThreadedCapture>();
    TestAdViews* views = nullptr;
};

}  // namespace ls::test
