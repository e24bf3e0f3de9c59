// The test ad network's views in the window over the real main menu: the banner strip at the
// top, the loading panel and then the interstitial closed by a click on its button, a rewarded
// video with its countdown, and the daily chest panel. With LANESPLIT_DOC_SHOTS set to a
// folder, the frames are also written there (the pictures of docs/ads.md).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "ads/google_ad_manager.h"
#include "ads/test_ad_views.h"
#include "ads/test_banner_ad_service.h"
#include "ads/test_rewarded_ad_service.h"
#include "core/keys.h"
#include "desktop/desktop_harness.h"
#include "menus/daily_reward_manager.h"
#include "scenes/game_scenes.h"
#include "support/game_content.h"

namespace ls::test {
namespace {

class AdViewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        if (!EnsureDisplay(error)) GTEST_SKIP() << error;
        harness = std::make_unique<DesktopHarness>();
        ASSERT_TRUE(harness->ok()) << harness->error();
        Game& game = harness->game();
        TestAdSettings quick;
        quick.latency = 0.05;
        views = InstallTestAdServices(game, quick);
        scenes::RegisterGameScenes(game, GameContent());
        game.LoadSceneNow(scenes::kMainMenuScene);
        harness->Frames(10);  // the banner and the first interstitial have loaded
    }
    desktop::Screenshot Shot(const char* name) {
        desktop::Screenshot shot = harness->Capture();
        if (const char* dir = std::getenv("LANESPLIT_DOC_SHOTS"); dir && *dir)
            desktop::DesktopApp::WritePng(shot, std::filesystem::path(dir) / name);
        return shot;
    }
    Vec2 size() const { return harness->size(); }
    float scale() const { return size().y / 720.0f; }

    std::unique_ptr<DesktopHarness> harness;
    TestAdViews* views = nullptr;
};

constexpr Rgb kBannerYellow{250, 214, 64};

TEST_F(AdViewsTest, TheBannerStripIsAtTheTopAndTheInterstitialClosesByItsButton) {
    Game& game = harness->game();
    const desktop::Screenshot menu = Shot("ads-menu-banner.png");
    ASSERT_NE(views->banner->VisibleBanner(), nullptr);
    const int midX = static_cast<int>(size().x / 2);
    EXPECT_LT(PixelAt(menu, midX + static_cast<int>(250 * scale()), static_cast<int>(size().y) - 6).DistanceTo(kBannerYellow), 60);
    EXPECT_GT(PixelAt(menu, midX, static_cast<int>(size().y - 130 * scale())).DistanceTo(kBannerYellow), 100);

    ASSERT_NE(GoogleAdManager::Instance->interstitialAd, nullptr);
    GoogleAdManager::Instance->ShowInterstitialAd();
    const desktop::Screenshot loading = Shot("ads-interstitial-loading.png");
    EXPECT_TRUE(GoogleAdManager::Instance->AdLoadingPanel->activeSelf());
    EXPECT_FALSE(views->interstitialPage()->activeSelf());
    harness->Frames(8, 0.25);  // the panel's 2 s of real time
    const desktop::Screenshot ad = Shot("ads-interstitial.png");
    ASSERT_TRUE(views->interstitialPage()->activeSelf());
    // The page covers the screen: the banner strip is under it.
    EXPECT_GT(PixelAt(ad, midX + static_cast<int>(250 * scale()), static_cast<int>(size().y) - 6).DistanceTo(kBannerYellow), 200);
    (void)loading;

    // A click on the close button at the top right, through the window's pointer routing.
    harness->Click({size().x - 60 * scale(), size().y - 60 * scale()});
    harness->Frames(2);
    EXPECT_FALSE(views->interstitialPage()->activeSelf());
    (void)game;
}

TEST_F(AdViewsTest, ARewardedVideoCountsDownAndAClickOnCloseSkipsIt) {
    Game& game = harness->game();
    const int coins = game.store().GetInt(keys::kCoins);
    game.FindByName("ShopButton")->GetComponent<Button>()->Click();
    harness->Frames(1);
    game.FindByName("FreeCoinsButton")->GetComponent<Button>()->Click();
    harness->Frames(8, 0.25);
    const desktop::Screenshot video = Shot("ads-rewarded-video.png");
    ASSERT_TRUE(views->videoPage()->activeSelf());
    EXPECT_EQ(views->countdownText(), "3");
    harness->Click({size().x - 60 * scale(), size().y - 60 * scale()});
    harness->Frames(3);
    EXPECT_FALSE(views->videoPage()->activeSelf());
    EXPECT_EQ(game.store().GetInt(keys::kCoins), coins);
    (void)video;
}

TEST_F(AdViewsTest, TheDailyChestPanelOpensFromItsButton) {
    Game& game = harness->game();
    auto* chest = game.FindObjectOfType<Daily_Reward_Manager>();
    ASSERT_NE(chest, nullptr);
    chest->LastChestOpen -= 86'400'001LL * 10'000;  // the first day's wait is over
    ASSERT_TRUE(game.FindByName("ChestButton")->GetComponent<Button>()->Click());
    harness->Frames(2);
    Shot("ads-daily-chest.png");
    EXPECT_TRUE(chest->DailyRewardPanel->activeInHierarchy());
    EXPECT_EQ(chest->mainTimer->text, "CLAIM");
    EXPECT_TRUE(chest->chestButton[0]->interactable);
}

}  // namespace
}  // namespace ls::test
