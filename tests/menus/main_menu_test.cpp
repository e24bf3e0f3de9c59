// The main menu's start steps, first-run defaults, steering choice, grants and small operations.
#include <cmath>
#include <limits>

#include "ads/movo_ads_manager.h"
#include "core/render_components.h"
#include "menus/main_menu.h"
#include "menus/starting_help.h"
#include "menus/menu_fixture.h"
#include "ride/bike_controller.h"
#include "ride/bike_factory.h"
#include "ride/first_person_view.h"

namespace ls {
namespace {

using test::MenuTest;

// Looks at the marker's own flag, so it works while the panel around the button is hidden. A null
// button reads as no marker.
bool MarkerShown(const Ref<SceneObject>& button) { return button && button->GetChild(0)->activeSelf(); }

struct StoredDefault {
    const char* key;
    int value;
};

// The starting score is added to the 250 coins already stored; the other keys get fixed values.
TEST_F(MenuTest, FirstStartWritesEveryDefaultOnTopOfStoredCoins) {
    store().SetInt(keys::kCoins, 250);
    LoadMenu();
    const int startingScore = test::GameContent()->menu.startingScore;
    // Key names are spelled out here, so a changed key constant fails the test instead of quietly
    // losing saved values. Reading with -1 as the fallback tells a stored 0, as for Aspect, from a
    // key never written.
    for (const StoredDefault& d : {StoredDefault{"FirstRun", 3}, {"Aspect", 0}, {"Level0", 3}, {"DriveType0", 3},
                                   {"ThrottleMode", 1}, {"Vibrate", 3}, {"Bike0", 3}, {"Coins", 250 + startingScore}})
        EXPECT_EQ(store().GetInt(d.key, -1), d.value) << d.key;
    EXPECT_FLOAT_EQ(store().GetFloat(keys::kSteerSpeed), 3.7f);
    EXPECT_EQ(store().GetInt(keys::kSteerMode, -1), -1) << "SteerMode stays unset";
    MainMenu* menu = Find<MainMenu>();
    // The arrows are marked although no steering choice is stored, because a missing value is
    // shown like 0.
    EXPECT_TRUE(MarkerShown(menu->Arrowbtn));
    EXPECT_FALSE(MarkerShown(menu->Tiltbtn));
    EXPECT_EQ(menu->totalCoins->text, std::to_string(250 + startingScore));
}

TEST_F(MenuTest, SecondStartWritesNoDefaultsAndGrantsNothing) {
    LoadMenu();
    // The first load has set the first-run mark. These values all differ from what a first start
    // leaves, so a second round of defaults or coins would show.
    store().SetInt(keys::kCoins, 77);
    store().SetInt(keys::kVibrate, 0);
    store().SetInt(keys::kThrottleMode, 0);
    LoadMenu();
    EXPECT_EQ(store().GetInt(keys::kCoins), 77);
    EXPECT_EQ(store().GetInt(keys::kVibrate), 0);
    EXPECT_EQ(store().GetInt(keys::kThrottleMode), 0);
    EXPECT_EQ(Find<MainMenu>()->totalCoins->text, "77");
}

struct ScreenCase {
    float width, height;  // stored before the start; -1: missing
    float widthAfter, heightAfter;
};

class ScreenRecord : public MenuTest, public ::testing::WithParamInterface<ScreenCase> {};

// Width and height are replaced as a pair. A stored 800 by 0 becomes 1920 by 1080, never a mix
// such as 800 by 1080, while a complete 800 by 600 stays although the device differs.
TEST_P(ScreenRecord, StoresTheScreenWhenEitherSideIsUnset) {
    const ScreenCase c = GetParam();
    device().width = 1920;
    device().height = 1080;
    // A 0 is really stored, while -1 leaves the key missing; both must count as unset.
    if (c.width >= 0) store().SetFloat(keys::kNativeWidth, c.width);
    if (c.height >= 0) store().SetFloat(keys::kNativeHeight, c.height);
    LoadMenu();
    EXPECT_FLOAT_EQ(store().GetFloat(keys::kNativeWidth), c.widthAfter);
    EXPECT_FLOAT_EQ(store().GetFloat(keys::kNativeHeight), c.heightAfter);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenRecord,
                         ::testing::Values(ScreenCase{-1, -1, 1920, 1080}, ScreenCase{800, 0, 1920, 1080},
                                           ScreenCase{0, 600, 1920, 1080}, ScreenCase{800, 600, 800, 600}));

struct SteerCase {
    int stored;  // -1: missing
    bool tiltShown, arrowsShown;
};

class SteerMarkers : public MenuTest, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(SteerMarkers, StartShowsTheStoredChoice) {
    const SteerCase c = GetParam();
    if (c.stored >= 0) store().SetInt(keys::kSteerMode, c.stored);
    LoadMenu();
    MainMenu* menu = Find<MainMenu>();
    EXPECT_EQ(MarkerShown(menu->Tiltbtn), c.tiltShown);
    EXPECT_EQ(MarkerShown(menu->Arrowbtn), c.arrowsShown);
}

// The scene shows both markers as built; a value other than 0 and 1 leaves them so.
INSTANTIATE_TEST_SUITE_P(Modes, SteerMarkers,
                         ::testing::Values(SteerCase{-1, false, true}, SteerCase{0, false, true},
                                           SteerCase{1, true, false}, SteerCase{2, true, true}));

TEST_F(MenuTest, SteeringButtonsStoreTheChoiceAndMoveTheMarker) {
    LoadMenu();
    MainMenu* menu = Find<MainMenu>();
    // No frame runs between the call and the checks: the stored value and both markers must change
    // within the call itself.
    menu->TiltContol();
    EXPECT_EQ(store().GetInt(keys::kSteerMode), 1);
    EXPECT_TRUE(MarkerShown(menu->Tiltbtn));
    EXPECT_FALSE(MarkerShown(menu->Arrowbtn));
    menu->ArrowContol();
    EXPECT_EQ(store().GetInt(keys::kSteerMode), 0);
    EXPECT_FALSE(MarkerShown(menu->Tiltbtn));
    EXPECT_TRUE(MarkerShown(menu->Arrowbtn));
}

class ColourGrading : public MenuTest, public ::testing::WithParamInterface<int> {};

// Just the value 3 turns the effect on. A missing key, 0, 1 and 2 leave it off, so a plain nonzero
// test would be wrong.
TEST_P(ColourGrading, OnOnlyWhileEffectIsThree) {
    const int stored = GetParam();
    if (stored >= 0) store().SetInt(keys::kEffect, stored);
    LoadMenu();
    EXPECT_EQ(Find<ScreenEffect>()->enabled, stored == 3);
}

INSTANTIATE_TEST_SUITE_P(Values, ColourGrading, ::testing::Values(-1, 0, 1, 2, 3));

TEST_F(MenuTest, ColourGradingSwitchWritesThreeOrZeroAndTurnsTheEffect) {
    LoadMenu();
    // Tap needs a button that is shown, so the settings have to be opened before their switches.
    ASSERT_TRUE(Tap("SettingsButton"));
    // The effect key is unset on a fresh store, which means off, so the first tap switches it on.
    ASSERT_TRUE(Tap("ColourGradingSwitch"));
    EXPECT_EQ(store().GetInt(keys::kEffect), 3);
    EXPECT_TRUE(Find<ScreenEffect>()->enabled);
    ASSERT_TRUE(Tap("ColourGradingSwitch"));
    EXPECT_EQ(store().GetInt(keys::kEffect), 0);
    EXPECT_FALSE(Find<ScreenEffect>()->enabled);
    ASSERT_TRUE(Tap("CameraShakeSwitch"));  // on from the first run
    EXPECT_EQ(store().GetInt(keys::kVibrate), 0);
    ASSERT_TRUE(Tap("CameraShakeSwitch"));
    EXPECT_EQ(store().GetInt(keys::kVibrate), 3);
}

// Ghosts ride along until the player switches them off: a key never written reads as on.
TEST_F(MenuTest, GhostSwitchIsOnUntilSwitchedOff) {
    LoadMenu();
    ASSERT_TRUE(Tap("SettingsButton"));
    // Looks the label up on each call, so it reads the text as it is after the latest tap.
    auto state = [&] { return Object("GhostSwitch")->Find("State")->GetComponent<Label>()->text; };
    EXPECT_EQ(state(), "ON");
    ASSERT_TRUE(Tap("GhostSwitch"));
    // The -1 fallback matters: off must be a written 0, since a missing key would read as on.
    EXPECT_EQ(store().GetInt(keys::kGhosts, -1), 0);
    EXPECT_EQ(state(), "OFF");
    ASSERT_TRUE(Tap("GhostSwitch"));
    EXPECT_EQ(store().GetInt(keys::kGhosts), 3);
    EXPECT_EQ(state(), "ON");
}

// The settings' camera switch is the pause panel's choice: stored at the tap, and the next ride
// is seen from where it says, the rider's head giving way in the helmet view.
TEST_F(MenuTest, CameraSwitchChoosesTheNextRidesView) {
    // The order of the two passes counts. The first starts from an unset key, showing CHASE, and
    // stores 1; the second finds that 1, shows HELMET and switches back to 0.
    for (const bool helmet : {true, false}) {
        SCOPED_TRACE(helmet ? "helmet" : "chase");
        LoadMenu();
        ASSERT_TRUE(Tap("SettingsButton"));
        auto state = [&] { return Object("CameraViewSwitch")->Find("State")->GetComponent<Label>()->text; };
        EXPECT_EQ(state(), helmet ? "CHASE" : "HELMET");  // as the last ride left it
        ASSERT_TRUE(Tap("CameraViewSwitch"));
        EXPECT_EQ(store().GetInt(keys::kCameraMode, -1), helmet ? 1 : 0);
        EXPECT_EQ(state(), helmet ? "HELMET" : "CHASE");

        game.LoadSceneNow(scenes::RideScene(0));
        // The ride's objects need frames to run their start steps before the view and the rider
        // are checked.
        Frames(3);
        ASSERT_NE(FirstPersonView::instance, nullptr);
        EXPECT_EQ(FirstPersonView::instance->firstPerson, helmet);
        ASSERT_NE(BikeController::instance, nullptr);
        const SceneObject* head = BikeController::instance->object().Find(kBikeBodyName)->Find("Rider/Helmet");
        ASSERT_NE(head, nullptr);
        // Checked through the whole hierarchy, so hiding a parent of the helmet counts as hiding
        // it too.
        EXPECT_EQ(head->activeInHierarchy(), !helmet);
    }
}

TEST_F(MenuTest, ToggleObjectFlipsShownAndHidden) {
    LoadMenu();
    MainMenu* menu = Find<MainMenu>();
    SceneObject* shop = menu->shopWindow.get();
    ASSERT_FALSE(shop->activeSelf());
    menu->ToggleObject(shop);
    EXPECT_TRUE(shop->activeSelf());
    menu->ToggleObject(shop);
    EXPECT_FALSE(shop->activeSelf());
}

TEST_F(MenuTest, TwoFreeCoinGrantsAddTwoHundred) {
    // Marks the first run as done, which keeps the starting score out of the sum: 40 plus two
    // grants of 100 is 240, and the bonus of 60 makes 300.
    store().SetInt(keys::kFirstRun, 3);
    store().SetInt(keys::kCoins, 40);
    LoadMenu();
    MainMenu* menu = Find<MainMenu>();
    menu->GetFreeCoins();
    menu->GetFreeCoins();
    EXPECT_EQ(store().GetInt(keys::kCoins), 240);
    EXPECT_EQ(menu->totalCoins->text, "240");
    menu->GetDailyRewardBonus(60);
    EXPECT_EQ(menu->totalCoins->text, "300");
}

// One grant on a stored balance. GetFreeCoins takes no amount, so in rows with daily false the
// amount merely records what it is expected to add.
struct GrantCase {
    int stored;
    bool daily;
    int amount;
    int after;
};

class SaturatingGrants : public MenuTest, public ::testing::WithParamInterface<GrantCase> {};

// Grants near the top of the store's integers stop there instead of wrapping negative.
TEST_P(SaturatingGrants, StopAtTheLargestBalance) {
    const GrantCase c = GetParam();
    store().SetInt(keys::kFirstRun, 3);
    store().SetInt(keys::kCoins, c.stored);
    LoadMenu();
    MainMenu* menu = Find<MainMenu>();
    if (c.daily) menu->GetDailyRewardBonus(c.amount);
    else menu->GetFreeCoins();
    // Store and label are both checked, so a limit applied to one but not the other is caught.
    EXPECT_EQ(store().GetInt(keys::kCoins), c.after);
    EXPECT_EQ(menu->totalCoins->text, std::to_string(c.after));
}

// 2147483600 has room for 47 more coins, so a grant of 100 stops at 2147483647. The second row
// starts at the limit itself, and the last shows that an ordinary sum is left alone.
INSTANTIATE_TEST_SUITE_P(Sums, SaturatingGrants,
                         ::testing::Values(GrantCase{2147483600, false, 100, 2147483647},
                                           GrantCase{2147483647, false, 100, 2147483647},
                                           GrantCase{2147483000, true, 5000, 2147483647},
                                           GrantCase{100, true, 5000, 5100}));

TEST_F(MenuTest, FirstRunGrantSaturatesToo) {
    // This leaves room for 647 coins, so the test needs a starting score of at least that much to
    // reach the limit.
    store().SetInt(keys::kCoins, 2147483000);
    LoadMenu();
    EXPECT_EQ(store().GetInt(keys::kCoins), 2147483647);
}

TEST_F(MenuTest, FreeCoinsVideoAsksTheRewardedAdManager) {
    SceneObject* ads = game.CreateObject("Ads");
    MovoAdsManager* manager = ads->AddComponent<MovoAdsManager>();
    // LoadMenu replaces the scene, so the manager must be kept across loads to be there when the
    // button asks for it.
    game.KeepAcrossLoads(ads);
    LoadMenu();
    // Starts from another reward type, so finding freeCoins afterwards proves that the tap set it.
    manager->_rewardType = RewardType::bikeUnlock;
    ASSERT_TRUE(Tap("ShopButton"));
    ASSERT_TRUE(Tap("FreeCoinsButton"));
    EXPECT_EQ(manager->_rewardType, RewardType::freeCoins);
}

TEST_F(MenuTest, HelpOverlayHidesForGoodAfterTenSecondsOfGameTime) {
    LoadMenu();
    ASSERT_TRUE(Shown("HelpOverlay"));
    // Set after LoadMenu, because the menu's start puts the time scale back to 1.
    game.SetTimeScale(0);
    Seconds(12);
    EXPECT_TRUE(Shown("HelpOverlay")) << "a paused game does not count down";
    EXPECT_NE(store().GetInt(keys::kFirstHelp), 3);
    game.SetTimeScale(1);
    // The paused 12 seconds add nothing, so 9.5 seconds still fall short of ten and the next 0.6
    // pass them.
    Seconds(9.5);
    EXPECT_TRUE(Shown("HelpOverlay"));
    Seconds(0.6);
    EXPECT_FALSE(Shown("HelpOverlay"));
    EXPECT_EQ(store().GetInt(keys::kFirstHelp), 3);
    // The stored 3 is what keeps the overlay hidden on later visits; it is written when the time
    // is up, not when the overlay first appears.
    LoadMenu();
    EXPECT_FALSE(Shown("HelpOverlay"));
}

// Leaving after 5 seconds stores nothing, so the next visit shows the help again.
TEST_F(MenuTest, HelpOverlayLeftEarlyShowsAgain) {
    LoadMenu();
    Seconds(5);
    LoadMenu();
    EXPECT_TRUE(Shown("HelpOverlay"));
    EXPECT_NE(store().GetInt(keys::kFirstHelp), 3);
}

TEST_F(MenuTest, StartRestoresTimeScaleAfterAPausedRide) {
    // A time scale of 0 left over from a pause would freeze whatever in the menu runs on game
    // time, such as the help overlay's countdown.
    game.SetTimeScale(0);
    LoadMenu();
    EXPECT_EQ(game.clock().timeScale, 1);
}

// One tap and the address it must open; developer picks the button for more games instead of the
// one for rating.
struct LinkCase {
    Platform platform;
    bool developer;
    const char* url;
};

class StoreLinks : public MenuTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(StoreLinks, OpenTheStoreAppOnAndroidAndTheWebElsewhere) {
    const LinkCase c = GetParam();
    device().platformValue = c.platform;
    LoadMenu();
    ASSERT_TRUE(Tap(c.developer ? "MoreGamesButton" : "RateButton"));
    // Asserted before indexing, and it also catches a tap that opens two addresses.
    ASSERT_EQ(device().openedUrls.size(), 1u);
    EXPECT_EQ(device().openedUrls[0], c.url);
}

// Android gets the market scheme that its store app handles. Desktop and iOS get the web page,
// since that scheme means nothing there.
INSTANTIATE_TEST_SUITE_P(
    Platforms, StoreLinks,
    ::testing::Values(LinkCase{Platform::Android, false, "market://details?id=com.lanesplit.game"},
                      LinkCase{Platform::Android, true, "market://developer?id=Lanesplit+Games"},
                      LinkCase{Platform::Desktop, false, "https://play.google.com/store/apps/details?id=com.lanesplit.game"},
                      LinkCase{Platform::IOS, true, "https://play.google.com/store/apps/developer?id=Lanesplit+Games"}));

TEST_F(MenuTest, QuitQuestionExitsOnlyWhenConfirmed) {
    LoadMenu();
    ASSERT_TRUE(Tap("QuitButton"));
    ASSERT_TRUE(Shown("QuitPanel"));
    ASSERT_TRUE(Tap("StayButton"));
    EXPECT_FALSE(Shown("QuitPanel"));
    EXPECT_FALSE(device().quitRequested);
    // Asking again after staying checks that the question can be reopened and still leads to the
    // exit.
    ASSERT_TRUE(Tap("QuitButton"));
    ASSERT_TRUE(Tap("ExitButton"));
    EXPECT_TRUE(device().quitRequested);
}

TEST_F(MenuTest, LoadLevelLoadsASceneByNameAndIgnoresUnknownNames) {
    LoadMenu();
    MainMenu* menu = Find<MainMenu>();
    menu->LoadLevel("NoSuchScene");
    // The active scene is checked after a frame, so a load that was wrongly requested would have
    // had the chance to happen.
    Frames(1);
    EXPECT_EQ(game.activeSceneIndex(), scenes::kMainMenuScene);
    menu->LoadLevel("StartScreen");
    Frames(1);
    EXPECT_EQ(game.activeSceneIndex(), scenes::kStartScreenScene);
}

}  // namespace
}  // namespace ls
