// The rewarded-video manager on the test ad network, in the real main menu and garage.
#include "menu_ads_fixture.h"

namespace ls::test {
namespace {

// The expected log lines below spell this unit out in full, so a change here has to be made in
// them too.
constexpr const char* kUnit = "Rewarded_Android";

TEST(MovoAdsManagerTest, AFreeCoinsVideoWatchedToTheEndAddsExactlyOneHundred) {
    AdMenu menu;
    menu.MenuWithVideo();
    EXPECT_EQ(menu.Lines("Movo Ads initialization complete."), 1);
    EXPECT_EQ(menu.Lines(std::string("Ad Loaded: ") + kUnit), 1);
    const int coins = menu.Coins();
    ASSERT_TRUE(menu.Tap("ShopButton"));
    ASSERT_TRUE(menu.Tap("FreeCoinsButton"));
    ASSERT_TRUE(menu.Until([&] { return menu.Shown(TestAdViews::kVideoName); }, 0.2));
    EXPECT_EQ(menu.views->countdownText(), "5");
    menu.Seconds(2.5);
    // About 2.5 s of the five are left and the label reads 3, so a second that has begun counts as
    // a whole one.
    EXPECT_EQ(menu.views->countdownText(), "3");
    EXPECT_EQ(menu.Coins(), coins);  // nothing until the end
    // The 3 s limit leaves about half a second beyond the rest of the video.
    ASSERT_TRUE(menu.Until([&] { return menu.Coins() != coins; }, 3));
    EXPECT_EQ(menu.Coins(), coins + 100);
    EXPECT_EQ(menu.CoinLabel(), std::to_string(coins + 100));
    EXPECT_FALSE(menu.Shown(TestAdViews::kVideoName));
    EXPECT_EQ(menu.Lines("Movo Ads Rewarded Ad Completed"), 1);
    // The next video is asked for and arrives.
    EXPECT_EQ(menu.Lines("Loading Ad: "), 2);
    EXPECT_TRUE(menu.Until([&] { return menu.video().IsLoaded(kUnit); }));
}

// How each way a video ends pays, with the video asked for last.
TEST(MovoAdsManagerTest, OnlyACompletedViewOfTheRightUnitPaysTheRewardAskedForLast) {
    // Watch lets the video run out, Close taps its close button after 2 s and Abort ends it
    // through the service. OtherUnit calls the manager's completion callback directly, while the
    // real video is still playing.
    enum class End { Watch, Close, Abort, OtherUnit };
    struct Case {
        const char* name;
        std::vector<RewardType> asked;  // ShowAd calls in a row; the last one's video plays
        End end;
        int coins;  // added
        int views;  // counted for bike 1
    };
    // In "bike then free coins" the second request replaces the reward but not the video, so the
    // one viewing adds 100 coins and counts nothing for the bike.
    const std::vector<Case> cases = {
        {"free coins watched", {RewardType::freeCoins}, End::Watch, 100, 0},
        {"free coins closed early", {RewardType::freeCoins}, End::Close, 0, 0},
        {"bike watched", {RewardType::bikeUnlock}, End::Watch, 0, 1},
        {"bike closed early", {RewardType::bikeUnlock}, End::Close, 0, 0},
        {"bike, undetermined end", {RewardType::bikeUnlock}, End::Abort, 0, 0},
        {"bike then free coins", {RewardType::bikeUnlock, RewardType::freeCoins}, End::Watch, 100, 0},
        {"another unit completed", {RewardType::freeCoins}, End::OtherUnit, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdMenu menu;
        menu.MenuWithVideo();
        ASSERT_TRUE(menu.Tap("GarageButton"));
        BikeSelect* garage = menu.game.FindObjectOfType<BikeSelect>();
        garage->Nextbtn();  // bike 1, not owned
        // Both baselines are taken after the menu's first load, so the checks below count only
        // what this case adds.
        const int coins = menu.Coins();
        const int loads = menu.Lines("Loading Ad: ");
        // No frame runs between these calls, so the second one meets a video that is already
        // showing.
        for (RewardType type : c.asked) menu.rewarded()->ShowAd(type);
        menu.Frames(1);
        ASSERT_TRUE(menu.video().videoPlaying());
        switch (c.end) {
            // 5.2 s is the five-second video plus 12 frames of margin.
            case End::Watch: menu.Seconds(5.2); break;
            case End::Close:
                menu.Seconds(2);
                ASSERT_TRUE(menu.Tap(TestAdViews::kVideoCloseName));
                break;
            case End::Abort: menu.video().AbortVideo(); break;
            case End::OtherUnit:
                // The state is Completed, so the unit's name is the one thing that can hold the
                // reward back. The manager still asks for another load, which the count below
                // includes.
                menu.rewarded()->OnShowComplete("Rewarded_iOS", ShowCompletionState::Completed);
                break;
        }
        menu.Frames(2);
        EXPECT_EQ(menu.Coins(), coins + c.coins);
        EXPECT_EQ(menu.game.store().GetInt(keys::BikeUnlockVideosKey(1)), c.views);
        if (c.views) {
            EXPECT_EQ(garage->currentBikeVideosText->text, "1/3");
        }
        // A second show of the same list failed (one video at a time) and loaded again; every
        // end loads the next video.
        const int extraShows = static_cast<int>(c.asked.size()) - 1;
        // With two requests there is one failed show, and the loads grow by two: one after that
        // failure and one after the video ends. With a single request they grow by one.
        EXPECT_EQ(menu.Lines("Error showing Ad Unit Rewarded_Android: ALREADY_SHOWING"), extraShows);
        EXPECT_EQ(menu.Lines("Loading Ad: "), loads + 1 + extraShows);
        // Here the callback came without the video ending, so the wait for a fresh one is skipped.
        if (c.end == End::OtherUnit) continue;
        EXPECT_TRUE(menu.Until([&] { return menu.video().IsLoaded(kUnit); }));
    }
}

TEST(MovoAdsManagerTest, BikeVideosWatchedUntilTheBikeUnlocks) {
    AdMenu menu;
    menu.MenuWithVideo();
    ASSERT_TRUE(menu.Tap("GarageButton"));
    BikeSelect* garage = menu.game.FindObjectOfType<BikeSelect>();
    garage->Nextbtn();
    // Read from the content, so the loop follows the bike's data if the number of videos changes.
    const int needed = GameContent()->bikes.bikes[1].unlockVideos;
    for (int watched = 1; watched <= needed; ++watched) {
        // Each finished video is used up, so every pass has to wait for the next load before the
        // button can play one.
        ASSERT_TRUE(menu.Until([&] { return menu.video().IsLoaded(kUnit); }));
        ASSERT_TRUE(menu.Tap("WatchAdButton"));
        menu.Seconds(5.2);
        EXPECT_EQ(menu.game.store().GetInt(keys::BikeUnlockVideosKey(1)), watched);
    }
    EXPECT_EQ(menu.game.store().GetInt(keys::BikeKey(1)), 3);
    // The last video also selects the bike: the player need not pick it after the unlock.
    EXPECT_EQ(menu.game.store().GetInt(keys::kCurrentBike), 1);
    EXPECT_FALSE(menu.Shown("WatchAdButton"));
}

TEST(MovoAdsManagerTest, ASecondMenuVisitKeepsOneManagerAndStartsTheServiceOnce) {
    AdMenu menu;
    menu.MenuWithVideo();
    MovoAdsManager* first = menu.rewarded();
    // The ride scene replaces the menu, so the second visit builds the menu anew while the first
    // manager lives on.
    menu.game.LoadSceneNow(scenes::RideScene(0));
    menu.Seconds(1);
    menu.LoadMenu();
    // A start is answered after 1 s by default, so 3 s would be enough for a second start to
    // complete and write its line.
    menu.Seconds(3);
    std::vector<MovoAdsManager*> managers;
    menu.game.FindObjectsOfType(managers);
    ASSERT_EQ(managers.size(), 1u);
    EXPECT_EQ(managers[0], first);
    EXPECT_EQ(menu.video().initializeCalls(), 1);
    EXPECT_EQ(menu.Lines("Movo Ads initialization complete."), 1);
    EXPECT_EQ(menu.video().gameId(), GameContent()->ads.androidGameId);
    EXPECT_TRUE(menu.video().testMode());
}

TEST(MovoAdsManagerTest, FailuresAreLoggedByNameAndOnlyAShowFailureLoadsAgain) {
    struct Case {
        const char* name;
        TestAdSettings settings;
        const char* line;
        int loads;  // "Loading Ad: " lines after the start and one show
    };
    TestAdSettings failInit, failLoad, noFill, failShow, offline;
    failInit.failInit = true;
    failLoad.failLoad = true;
    noFill.fill = 0;
    failShow.failShow = true;
    offline.offline = true;
    // When the start fails no load follows it, so the single load comes from the failed show. In
    // the other cases the start brings one load, which is not repeated on failure, and the failed
    // show brings the second.
    const std::vector<Case> cases = {
        {"start fails", failInit, "Movo Ads Initialization Failed: INTERNAL_ERROR - ", 1},
        {"loads fail", failLoad, "Error loading Ad Unit Rewarded_Android: INTERNAL_ERROR - ", 2},
        {"no fill", noFill, "Error loading Ad Unit Rewarded_Android: NO_FILL - No fill", 2},
        {"shows fail", failShow, "Error showing Ad Unit Rewarded_Android: VIDEO_PLAYER_ERROR - ", 2},
        {"offline", offline, "Error loading Ad Unit Rewarded_Android: NO_CONNECTION - ", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdMenu menu(c.settings);
        menu.LoadMenu();
        // The start is answered after 1 s and its load after 2 s, so the first failure is already
        // logged when the button is tapped.
        menu.Seconds(2.5);
        const int coins = menu.Coins();
        ASSERT_TRUE(menu.Tap("ShopButton"));
        ASSERT_TRUE(menu.Tap("FreeCoinsButton"));
        // Longer than a whole video, so a reward paid by mistake would have reached the coins by
        // now.
        menu.Seconds(6);
        // At least one, because the load after the failed show can fail in the same way and write
        // the line again.
        EXPECT_GE(menu.Lines(c.line), 1);
        EXPECT_EQ(menu.Coins(), coins);
        EXPECT_FALSE(menu.Shown(TestAdViews::kVideoName));
        // The show without a video fails through the service and loads again.
        EXPECT_EQ(menu.Lines("Error showing Ad Unit Rewarded_Android: "), 1);
        EXPECT_EQ(menu.Lines("Loading Ad: "), c.loads);
    }
}

TEST(MovoAdsManagerTest, ServiceCallbacksRaisedOnTheWorkerRunOnTheMainThread) {
    AdMenu menu;
    menu.MenuWithVideo();
    const std::thread::id main = std::this_thread::get_id();
    // If the worker were the main thread, the comparison below would hold without proving
    // anything.
    ASSERT_NE(menu.views->network->workerThread(), main);
    // The lines and their thread ids are parallel lists with a shared index, so the lock has to
    // cover the whole walk.
    std::lock_guard lock(menu.logs->mutex);
    int checked = 0;
    for (size_t i = 0; i < menu.logs->lines.size(); ++i) {
        const std::string& text = menu.logs->lines[i].text;
        if (text != "Movo Ads initialization complete." && !text.starts_with("Ad Loaded: ")) continue;
        EXPECT_EQ(menu.logs->threads[i], main) << text;
        ++checked;
    }
    // One start line and one load line; the count also fails the test if a changed text made the
    // loop match nothing.
    EXPECT_EQ(checked, 2);
}

}  // namespace
}  // namespace ls::test
