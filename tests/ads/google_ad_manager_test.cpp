// The banner and interstitial manager on the test ad network, as the scenes build it.
#include "ads_fixture.h"

#include "core/device.h"
#include "core/keys.h"

namespace ls::test {
namespace {

constexpr const char* kNotReady = "Interstitial ad is not ready yet.";
constexpr const char* kLoadFailed = "interstitial ad failed to load an ad with error : ";
constexpr const char* kLoaded = "Interstitial ad loaded with response : ";

class GoogleAdManagerTest : public AdsTest {
protected:
    // The manager of scene 0, started, with its first interstitial loaded.
    void StartLoaded(const TestAdSettings& settings = {}) {
        Install(settings);
        Load(0);
        ASSERT_TRUE(Until([&] { return ads()->interstitialAd != nullptr; }));
    }
};

TEST_F(GoogleAdManagerTest, TheFirstManagerIsKeptAndALaterCopyRemovesItself) {
    StartLoaded();
    GoogleAdManager* first = ads();
    first->ShowBanner();
    ASSERT_TRUE(Until([&] { return bannerNet().VisibleBanner() != nullptr; }));
    const auto interstitial = first->interstitialAd;

    Load(1);
    Frames(2);
    std::vector<GoogleAdManager*> managers;
    game.FindObjectsOfType(managers);
    ASSERT_EQ(managers.size(), 1u);
    EXPECT_EQ(managers[0], first);
    EXPECT_EQ(ads(), first);
    EXPECT_EQ(first->interstitialAd, interstitial);
    EXPECT_NE(bannerNet().VisibleBanner(), nullptr);
    EXPECT_EQ(bannerNet().banners().size(), 1u);
    // The network was started once, by the first manager.
    EXPECT_EQ(Lines("Loading the interstitial ad."), 1);
}

TEST_F(GoogleAdManagerTest, TheBannerIsCreatedAndLoadedOnceAndLaterOnlyShown) {
    Install();
    Load(0);
    ads()->HideBanner();  // before any ShowBanner: nothing to hide
    EXPECT_EQ(Lines("Destroying banner ad."), 0);
    EXPECT_TRUE(bannerNet().banners().empty());

    ads()->ShowBanner();
    ads()->ShowBanner();
    ASSERT_EQ(bannerNet().banners().size(), 1u);
    const auto& banner = *bannerNet().banners()[0];
    EXPECT_EQ(banner.unitId(), "banner-unit");
    EXPECT_EQ(banner.size(), BannerSize::Standard);
    EXPECT_EQ(banner.position(), BannerPosition::Top);
    EXPECT_EQ(banner.lastKeywords(), std::set<std::string>{"racing"});
    EXPECT_EQ(banner.loadsAsked(), 1);
    EXPECT_EQ(Lines("Creating banner view"), 1);
    EXPECT_EQ(Lines("Loading banner ad."), 1);
    // Visible once loaded, with no separate show.
    EXPECT_FALSE(banner.visible());
    ASSERT_TRUE(Until([&] { return banner.visible(); }));
    EXPECT_TRUE(views->bannerStrip()->activeSelf());

    ads()->HideBanner();
    EXPECT_EQ(Lines("Destroying banner ad."), 1);
    Frames(1);
    EXPECT_FALSE(views->bannerStrip()->activeSelf());
    ads()->ShowBanner();
    Frames(1);
    EXPECT_TRUE(views->bannerStrip()->activeSelf());
    EXPECT_EQ(banner.loadsAsked(), 1);
    EXPECT_EQ(bannerNet().banners().size(), 1u);
}

// A game started offline: the banner's first load fails, and it is loaded again after 5, 10,
// 20... seconds of real time (at any time scale) until the network is back; then it shows,
// and the interstitial loads are left as they were.
TEST_F(GoogleAdManagerTest, ABannerThatFailedToLoadShowsOnceTheNetworkReturns) {
    TestAdSettings offline;
    offline.offline = true;
    Install(offline);
    Load(0);
    ads()->ShowBanner();
    ASSERT_EQ(bannerNet().banners().size(), 1u);
    const TestBannerView& banner = *bannerNet().banners()[0];
    game.SetTimeScale(0);  // a paused game: the back-off runs on real time
    // Loads at 0 s, then 1 + 5, 7 + 10 and 18 + 20 s: each answered 1 s after it was asked.
    struct Check {
        double at;
        int loads;
    };
    double now = 0;
    for (const Check c : {Check{5.5, 1}, Check{6.5, 2}, Check{16.5, 2}, Check{17.5, 3}, Check{38.5, 4}}) {
        RunFor(c.at - now);
        now = c.at;
        SCOPED_TRACE(now);
        EXPECT_EQ(banner.loadsAsked(), c.loads);
        EXPECT_FALSE(banner.visible());
    }
    EXPECT_EQ(Errors("banner ad failed to load an ad with error : "), 3);
    EXPECT_EQ(Errors("loading again in 20 s"), 1);
    const int interstitialLoads = bannerNet().interstitialLoadsAsked();

    views->SetOffline(false);  // before the answer to the fourth load
    ASSERT_TRUE(Until([&] { return banner.visible(); }, 45));
    EXPECT_EQ(banner.loadsAsked(), 4);
    EXPECT_EQ(bannerNet().banners().size(), 1u);  // the same banner, loaded again
    Frames(1);
    EXPECT_TRUE(views->bannerStrip()->activeSelf());
    RunFor(300);  // a filled banner is not loaded again
    EXPECT_EQ(banner.loadsAsked(), 4);
    EXPECT_EQ(bannerNet().interstitialLoadsAsked(), interstitialLoads);
}

// The waits grow to the longest and stay there.
TEST_F(GoogleAdManagerTest, TheBannerBackOffStopsGrowingAtItsLongestWait) {
    TestAdSettings offline;
    offline.offline = true;
    Install(offline);
    Load(0);
    ads()->bannerRetrySeconds = 2;
    ads()->bannerRetryFactor = 3;
    ads()->bannerRetryMaxSeconds = 10;
    ads()->ShowBanner();
    RunFor(60);
    // Waits of 2, 6, 10, 10, 10... after each 1 s answer: loads at 0, 3, 10, 21, 32, 43, 54.
    EXPECT_EQ(bannerNet().banners()[0]->loadsAsked(), 7);
    EXPECT_EQ(Errors("loading again in 10 s"), 5);
}

// The test network's frequency cap, on real time: after an interstitial is shown, loads asked
// for within the cap get no fill (the manager's own error line), and the first load after it
// fills again; with the first-ride rule nothing fills before the ride has started.
TEST_F(GoogleAdManagerTest, TheTestNetworksCapHoldsLoadsBackUntilItsTimeIsOver) {
    TestAdSettings capped;
    capped.cap = {90, true};
    Install(capped);
    Load(0);
    game.SetTimeScale(0);
    RunFor(3);  // the start and its load: held back, no ride has started
    EXPECT_EQ(Errors(kLoadFailed), 1);
    EXPECT_EQ(Errors("No fill (the frequency cap holds)"), 1);
    EXPECT_EQ(ads()->interstitialAd, nullptr);

    views->banner->NoteRideStarted();
    ads()->ShowInterstitialAd();  // not ready: loads, and that one fills
    ASSERT_TRUE(Until([&] { return ads()->interstitialAd != nullptr; }));
    ads()->ShowInterstitialAd();
    ASSERT_TRUE(Until([&] { return InterstitialOpen(); }));
    const double shownAt = game.clock().realtime;
    bannerNet().CloseInterstitial();
    RunFor(3);  // the load after the show: within the cap
    EXPECT_EQ(Errors("No fill (the frequency cap holds)"), 2);
    // Every request within 90 s finds no ad and asks again in vain.
    while (game.clock().realtime < shownAt + 85) {
        RunFor(10);
        ads()->ShowInterstitialAd();
        EXPECT_EQ(ads()->interstitialAd, nullptr);
    }
    RunFor(2);
    const int heldBack = Errors("No fill (the frequency cap holds)");
    EXPECT_EQ(Errors(kLoadFailed), heldBack);
    RunFor(shownAt + 90 - game.clock().realtime);
    ads()->ShowInterstitialAd();
    ASSERT_TRUE(Until([&] { return ads()->interstitialAd != nullptr; }));
    EXPECT_EQ(Errors("No fill (the frequency cap holds)"), heldBack);
    EXPECT_EQ(bannerNet().screen().interstitialsShown, 1);
}

TEST_F(GoogleAdManagerTest, OnlyRemoveAdsOneRemovesTheAds) {
    struct Case {
        int removeAds;
        bool adsShown;
    };
    for (const Case c : {Case{0, true}, Case{3, true}, Case{2, true}, Case{1, false}}) {
        SCOPED_TRACE(c.removeAds);
        Game local;
        auto capture = std::make_shared<CaptureSink>();
        local.log().AddSink(capture);
        TestAdViews* net = InstallTestAdServices(local, {});
        local.RegisterScene("Scene", [](Game& g) { scenes::BuildBannerAdManager(g, TestAdsDef()); });
        local.store().SetInt(keys::kRemoveAds, c.removeAds);
        local.LoadSceneNow(0);
        for (int i = 0; i < 150; ++i) local.Frame(kFrame);  // started after 1 s, loaded after 2 s
        ASSERT_NE(GoogleAdManager::Instance->interstitialAd, nullptr);

        GoogleAdManager::Instance->ShowBanner();
        GoogleAdManager::Instance->ShowInterstitialAd();
        for (int i = 0; i < 200; ++i) local.Frame(kFrame);
        EXPECT_EQ(net->banner->banners().size(), c.adsShown ? 1u : 0u);
        EXPECT_EQ(net->banner->screen().interstitialsShown, c.adsShown ? 1 : 0);
        EXPECT_EQ(capture->Count("Showing interstitial ad."), c.adsShown ? 1 : 0);
    }
}

TEST_F(GoogleAdManagerTest, OfflineNoInterstitialIsAskedForAndNothingIsWritten) {
    TestAdSettings offline;
    offline.offline = true;
    Install(offline);
    EXPECT_EQ(game.device().reachability(), Reachability::NotReachable);
    Load(0);
    RunFor(2.5);  // the first load fails: the device is offline
    EXPECT_EQ(Errors(kLoadFailed), 1);
    EXPECT_TRUE(logs->Contains("the device is offline"));

    const size_t lines = logs->lines.size();
    const int loads = bannerNet().interstitialLoadsAsked();
    ads()->ShowInterstitialAd();
    for (int i = 0; i < 200; ++i) {
        game.Frame(kFrame);
        ASSERT_FALSE(loadingPanel()->activeSelf());
    }
    EXPECT_EQ(logs->lines.size(), lines);
    EXPECT_EQ(bannerNet().interstitialLoadsAsked(), loads);
}

TEST_F(GoogleAdManagerTest, NotReadyYetWritesItsErrorAndLoadsWithoutThePanel) {
    Install();
    Load(0);  // the network answers its start after 1 s; nothing is loaded yet
    ads()->ShowInterstitialAd();
    EXPECT_EQ(Errors(kNotReady), 1);
    EXPECT_EQ(bannerNet().interstitialLoadsAsked(), 1);
    EXPECT_EQ(bannerNet().lastInterstitialKeywords(), std::set<std::string>{"racing"});
    for (int i = 0; i < 30; ++i) {
        game.Frame(kFrame);
        ASSERT_FALSE(loadingPanel()->activeSelf());
    }
    // That load fills the slot.
    ASSERT_TRUE(Until([&] { return ads()->interstitialAd != nullptr; }));
    EXPECT_EQ(Lines(kLoaded), 1);
}

TEST_F(GoogleAdManagerTest, ThePanelShowsTwoRealSecondsBeforeTheAdAndOneAfterAtAnyTimeScale) {
    for (const double scale : {1.0, 0.0}) {
        SCOPED_TRACE(scale);
        Game local;
        auto capture = std::make_shared<CaptureSink>();
        local.log().AddSink(capture);
        TestAdViews* net = InstallTestAdServices(local, {});
        local.RegisterScene("Scene", [](Game& g) { scenes::BuildBannerAdManager(g, TestAdsDef()); });
        local.LoadSceneNow(0);
        for (int i = 0; i < 150; ++i) local.Frame(kFrame);  // started after 1 s, loaded after 2 s
        GoogleAdManager* manager = GoogleAdManager::Instance;
        ASSERT_NE(manager->interstitialAd, nullptr);
        SceneObject* panel = manager->AdLoadingPanel.get();
        const int loadsBefore = net->banner->interstitialLoadsAsked();

        local.SetTimeScale(scale);
        manager->ShowInterstitialAd();
        EXPECT_TRUE(panel->activeSelf());
        // 2 s of real time: 120 frames. The ad shows in the 120th.
        for (int i = 1; i < 120; ++i) {
            local.Frame(kFrame);
            ASSERT_FALSE(net->banner->screen().interstitialOpen) << "frame " << i;
        }
        local.Frame(kFrame);
        EXPECT_TRUE(net->banner->screen().interstitialOpen);
        EXPECT_EQ(capture->Count("Showing interstitial ad."), 1);
        EXPECT_TRUE(panel->activeSelf());
        for (int i = 1; i < 60; ++i) local.Frame(kFrame);
        EXPECT_TRUE(panel->activeSelf());
        local.Frame(kFrame);
        EXPECT_FALSE(panel->activeSelf());
        // The shown ad is released and the next one asked for.
        EXPECT_EQ(net->banner->interstitialLoadsAsked(), loadsBefore + 1);
        EXPECT_EQ(manager->interstitialAd, nullptr);
        // The page stays until the player closes it.
        local.Frame(kFrame);
        EXPECT_TRUE(net->interstitialPage()->activeSelf());
        ASSERT_NE(local.FindByName(TestAdViews::kInterstitialCloseName), nullptr);
        EXPECT_TRUE(local.FindByName(TestAdViews::kInterstitialCloseName)->GetComponent<Button>()->Click());
        local.Frame(kFrame);
        EXPECT_FALSE(net->interstitialPage()->activeSelf());
    }
}

TEST_F(GoogleAdManagerTest, FailedLoadsWriteTheirErrorAndLeaveTheSlotEmpty) {
    struct Case {
        const char* name;
        TestAdSettings settings;
        const char* text;
    };
    TestAdSettings failing, empty;
    failing.failLoad = true;
    empty.fill = 0;
    for (const Case& c : {Case{"fail", failing, "Internal error"}, Case{"no fill", empty, "No fill"}}) {
        SCOPED_TRACE(c.name);
        Game local;
        auto capture = std::make_shared<CaptureSink>();
        local.log().AddSink(capture);
        InstallTestAdServices(local, c.settings);
        local.RegisterScene("Scene", [](Game& g) { scenes::BuildBannerAdManager(g, TestAdsDef()); });
        local.LoadSceneNow(0);
        for (int i = 0; i < 150; ++i) local.Frame(kFrame);
        EXPECT_EQ(capture->Count(LogLevel::Error, kLoadFailed), 1);
        EXPECT_EQ(capture->Count(LogLevel::Error, c.text), 1);
        EXPECT_EQ(GoogleAdManager::Instance->interstitialAd, nullptr);
        // Nothing reloads until the next request, which finds no ad.
        GoogleAdManager::Instance->ShowInterstitialAd();
        EXPECT_EQ(capture->Count(LogLevel::Error, kNotReady), 1);
        EXPECT_FALSE(GoogleAdManager::Instance->AdLoadingPanel->activeSelf());
    }
}

TEST_F(GoogleAdManagerTest, ANetworkThatNeverAnswersLeavesTheGameAlone) {
    TestAdSettings silent;
    silent.neverAnswer = true;
    Install(silent);
    Load(0);
    ads()->ShowBanner();
    RunFor(5);
    EXPECT_EQ(Lines("Loading the interstitial ad."), 0);  // the start never completed
    EXPECT_EQ(bannerNet().VisibleBanner(), nullptr);
    ads()->ShowInterstitialAd();
    EXPECT_EQ(Errors(kNotReady), 1);
    EXPECT_EQ(Errors(kLoadFailed), 0);
}

TEST_F(GoogleAdManagerTest, AnswersWorkedOutOnTheWorkerRunOnTheMainThread) {
    Install();
    Load(0);
    std::thread::id answeredOn;
    views->network->Schedule(0, [&] { answeredOn = std::this_thread::get_id(); });
    ASSERT_TRUE(Until([&] { return ads()->interstitialAd != nullptr; }));
    EXPECT_NE(answeredOn, std::thread::id());
    EXPECT_EQ(answeredOn, views->network->workerThread());
    EXPECT_NE(answeredOn, std::this_thread::get_id());

    std::lock_guard lock(logs->mutex);
    int checked = 0;
    for (size_t i = 0; i < logs->lines.size(); ++i) {
        if (logs->lines[i].text.find(kLoaded) == std::string::npos) continue;
        EXPECT_EQ(logs->threads[i], std::this_thread::get_id());
        ++checked;
    }
    EXPECT_EQ(checked, 1);
}

TEST_F(GoogleAdManagerTest, TwoRequestsCloseTogetherShowOneAdAndNeverTouchAReleasedOne) {
    StartLoaded();
    ads()->ShowInterstitialAd();
    RunFor(1.5);
    ads()->ShowInterstitialAd();  // its show comes after the first routine released the ad
    RunFor(4);
    EXPECT_EQ(bannerNet().screen().interstitialsShown, 1);
    EXPECT_EQ(Lines("Showing interstitial ad."), 2);
    EXPECT_FALSE(loadingPanel()->activeSelf());
}

}  // namespace
}  // namespace ls::test
