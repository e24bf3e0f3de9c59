// The garage: browsing, buying, unlocking with videos, and the shown copy on the stand.
#include "ads/movo_ads_manager.h"
#include "menus/bike_select.h"
#include "menus/garage_panel.h"
#include "menus/main_menu.h"
#include "menus/menu_fixture.h"
#include "world/spawn_point.h"

namespace ls {
namespace {

// Fixture for the garage tests. They drive BikeSelect either through its buttons or by calling its
// methods, then compare the store, the labels and the visible objects. A bike counts as owned when
// the store holds 3 under its BikeKey.
class GarageTest : public test::MenuTest {
protected:
    // A menu that has had its first start, with `coins` coins.
    BikeSelect* OpenGarage(int coins = 0) {
        // The save has to be in place before LoadMenu, because the menu starts from it. Only bike
        // 0 is made owned here; a test that needs other bikes or another current bike stores them
        // itself.
        store().SetInt(keys::kFirstRun, 3);
        store().SetInt(keys::BikeKey(0), 3);
        store().SetInt(keys::kCoins, coins);
        LoadMenu();
        EXPECT_TRUE(Tap("GarageButton"));
        return Find<BikeSelect>();
    }
    // Looks only at the button's interactable flag, so a hidden button can still count as
    // clickable; visibility is checked separately with Shown.
    static bool Clickable(const Ref<SceneObject>& holder) { return holder->GetComponent<Button>()->interactable; }
    using MenuTest::Shown;
    // Declaring this overload would hide the inherited Shown that takes an object's name, hence
    // the using declaration that brings it back.
    static bool Shown(const Ref<SceneObject>& o) { return o->activeInHierarchy(); }
    // Prices and video counts are read from the game content, so the tests keep holding when the
    // catalogue is rebalanced.
    int Price(int n) const { return test::GameContent()->bikes.bikes[static_cast<size_t>(n)].price; }
    int Videos(int n) const { return test::GameContent()->bikes.bikes[static_cast<size_t>(n)].unlockVideos; }
};

TEST_F(GarageTest, FreshInstallOpensOnBikeZeroOwned) {
    LoadMenu();  // the first start writes "Bike0"
    ASSERT_TRUE(Tap("GarageButton"));
    BikeSelect* garage = Find<BikeSelect>();
    EXPECT_EQ(garage->currentID, 0);
    EXPECT_FALSE(Shown(garage->buyButton));
    EXPECT_FALSE(Shown(garage->watchAdButton));
    EXPECT_FALSE(Clickable(garage->PrevBTN));
    EXPECT_TRUE(Clickable(garage->NextBTN));
    // The price label is filled in for an owned bike too; ownership shows in the hidden buy and
    // video buttons.
    EXPECT_EQ(garage->currentBikePrice->text, std::to_string(Price(0)) + " COINS");
    ASSERT_NE(garage->shownBike(), nullptr);
    EXPECT_EQ(garage->shownBike()->name(), test::GameContent()->bikes.bikes[0].name);
}

TEST_F(GarageTest, BrowsingStaysWithinTheFiveBikesAndChoosesOwnedOnes) {
    BikeSelect* garage = OpenGarage();
    // Stored after the garage has opened, so browsing has to look ownership up at each step and
    // not once at the start.
    store().SetInt(keys::BikeKey(2), 3);
    // One press and the state expected after it. value is the bike on the stand, while currentBike
    // is the stored choice, which moves only when the bike reached is owned.
    struct Step {
        bool next;
        int value, currentBike;
        bool prevClickable, nextClickable, buttonsShown;
    };
    // With bikes 0 and 2 owned, going up from 0 stores 0, 2, 2, 2 for bikes 1 to 4: the choice
    // stays at 2 while unowned bikes are looked at. On the way down bike 1 still leaves it at 2,
    // and only bike 0 changes it.
    const Step steps[] = {
        {true, 1, 0, true, true, true},   {true, 2, 2, true, true, false},  {true, 3, 2, true, true, true},
        {true, 4, 2, true, false, true},  {true, 4, 2, true, false, true},  // Next at 4 does nothing
        {false, 3, 2, true, true, true},  {false, 2, 2, true, true, false}, {false, 1, 2, true, true, true},
        {false, 0, 0, false, true, false}, {false, 0, 0, false, true, false},  // Previous at 0 does nothing
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("to " + std::to_string(s.value));
        if (s.next) garage->Nextbtn();
        else garage->Previousbtn();
        EXPECT_EQ(garage->value, s.value);
        EXPECT_EQ(garage->currentID, s.value);
        EXPECT_EQ(store().GetInt(keys::kCurrentBike), s.currentBike);
        EXPECT_EQ(Clickable(garage->PrevBTN), s.prevClickable);
        EXPECT_EQ(Clickable(garage->NextBTN), s.nextClickable);
        EXPECT_EQ(Shown(garage->buyButton), s.buttonsShown);
        EXPECT_EQ(Shown(garage->watchAdButton), s.buttonsShown);
        std::vector<SceneObject*> copies;
        // A copy left over from the previous bike would carry the same tag and raise the count to
        // two.
        game.FindAllWithTag("Player", copies);
        EXPECT_EQ(copies.size(), 1u) << "one bike on the stand";
    }
}

TEST_F(GarageTest, BuyingWithExactlyThePriceLeavesNoCoins) {
    // The purse equals the price, the smallest amount that buys, so a comparison that demanded
    // more than the price would fail here.
    BikeSelect* garage = OpenGarage(Price(1));
    garage->Nextbtn();
    garage->BuyCurrentBike();
    EXPECT_EQ(store().GetInt(keys::BikeKey(1)), 3);
    EXPECT_EQ(store().GetInt(keys::kCoins), 0);
    EXPECT_EQ(store().GetInt(keys::kCurrentBike), 1);
    // The menu's coin label must follow the purchase at once, with no reload in between.
    EXPECT_EQ(Find<MainMenu>()->totalCoins->text, "0");
    EXPECT_FALSE(Shown(garage->buyButton));
    EXPECT_FALSE(Shown(garage->watchAdButton)) << "an owned bike is offered no video, as it is offered no sale";
}

TEST_F(GarageTest, OneCoinShortOpensTheShopAndChangesNothing) {
    BikeSelect* garage = OpenGarage(Price(1) - 1);
    garage->Nextbtn();
    ASSERT_TRUE(Tap("BuyButton"));
    EXPECT_TRUE(Shown("ShopPanel"));
    // Compared with 3 and not with one fixed value, since anything other than 3 means the bike is
    // not owned.
    EXPECT_NE(store().GetInt(keys::BikeKey(1)), 3);
    EXPECT_EQ(store().GetInt(keys::kCoins), Price(1) - 1);
    // Bike 1 is on the stand, but a refused sale must not make it the bike to ride.
    EXPECT_EQ(store().GetInt(keys::kCurrentBike), 0);
}

TEST_F(GarageTest, BuyingAnOwnedBikeChangesNothing) {
    BikeSelect* garage = OpenGarage(50000);
    garage->BuyCurrentBike();
    EXPECT_EQ(store().GetInt(keys::kCoins), 50000);
    EXPECT_FALSE(Shown("ShopPanel"));
}

TEST_F(GarageTest, VideosUnlockABikeAfterItsCountAndCountsStayPerBike) {
    BikeSelect* garage = OpenGarage();
    garage->Nextbtn();  // bike 1
    const int needed = Videos(1);
    // With a count of 1 the loop below would not run, and the partial counts would go untested.
    ASSERT_GE(needed, 2);
    // Stops one video short. If three were needed, the label would read 1/3 and then 2/3, with the
    // bike still locked after both.
    for (int watched = 1; watched < needed; ++watched) {
        garage->UnlockBikeOnWatchAD();
        EXPECT_EQ(garage->currentBikeVideosText->text, std::to_string(watched) + "/" + std::to_string(needed));
        EXPECT_NE(store().GetInt(keys::BikeKey(1)), 3);
    }
    garage->Nextbtn();  // bike 2, then back: bike 1's count is its own
    EXPECT_EQ(garage->currentBikeVideosText->text, "0/" + std::to_string(Videos(2)));
    garage->Previousbtn();
    EXPECT_EQ(garage->currentBikeVideosText->text, std::to_string(needed - 1) + "/" + std::to_string(needed));
    // The last video needed: it unlocks the bike and also makes it the current one, just as a
    // purchase does.
    garage->UnlockBikeOnWatchAD();
    EXPECT_EQ(store().GetInt(keys::BikeKey(1)), 3);
    EXPECT_EQ(store().GetInt(keys::kCurrentBike), 1);
    EXPECT_FALSE(Shown(garage->buyButton));
    EXPECT_FALSE(Shown(garage->watchAdButton));
    garage->UnlockBikeOnWatchAD();  // an owned bike ignores further rewards
    // The count stays at the number needed, so the extra reward was not added to it.
    EXPECT_EQ(store().GetInt(keys::BikeUnlockVideosKey(1)), needed);
    EXPECT_EQ(store().GetInt(keys::BikeUnlockVideosKey(2)), 0);
}

// Upgrades of the shown bike, each kind alike: the garage's rule for coins, level 3 the last.
struct UpgradeBuyCase {
    const char* name;
    int storedLevel;  // as the save holds it
    int coinsShort;   // coins below the next level's price (0: exactly the price)
    // Both are false when the bike is at the top level: nothing is sold, and the shop is not
    // offered either.
    bool bought, shopOpens;
    int levelAfter;  // stored
};

class UpgradePurchase : public GarageTest, public ::testing::WithParamInterface<UpgradeBuyCase> {};

// Runs one case for each upgrade kind in turn on the same garage and save, so level, coins and
// shop window are set afresh on each pass.
TEST_P(UpgradePurchase, FollowsTheGaragesRule) {
    const UpgradeBuyCase& c = GetParam();
    BikeSelect* garage = OpenGarage();
    const UpgradeCatalog& upgrades = test::GameContent()->bikes.upgrades;
    for (UpgradeKind kind : kUpgradeKindsInOrder) {
        SCOPED_TRACE(std::string(UpgradeName(kind)));
        const std::string key = keys::BikeUpgradeKey(0, UpgradeName(kind));
        store().SetInt(key, c.storedLevel);
        // The price depends on the level clamped to 0..kUpgradeMaxLevel: a stored -5 is priced as
        // level 0, and a stored 9 counts as the top.
        const int level = std::clamp(c.storedLevel, 0, kUpgradeMaxLevel);
        // At the top there is no price: a purse of any size buys nothing.
        const int coins = level < kUpgradeMaxLevel ? upgrades.PriceOfNext(kind, level) - c.coinsShort : 50000;
        store().SetInt(keys::kCoins, coins);
        // A shop opened for the previous kind would otherwise still be showing and be mistaken for
        // this purchase's result.
        Find<MainMenu>()->shopWindow->SetActive(false);
        EXPECT_EQ(garage->BuyUpgrade(kind), c.bought);
        EXPECT_EQ(store().GetInt(key), c.levelAfter);
        EXPECT_EQ(store().GetInt(keys::kCoins), c.bought ? 0 : coins);
        EXPECT_EQ(Shown("ShopPanel"), c.shopOpens);
        if (c.bought) {
            EXPECT_EQ(Find<MainMenu>()->totalCoins->text, "0");
        }
    }
}

// A purchase writes the clamped level plus one, so -5 becomes 1 and not -4. A refusal writes
// nothing, so 9 stays 9.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpgradePurchase,
    ::testing::Values(UpgradeBuyCase{"ExactCoinsBuysTheFirstLevel", 0, 0, true, false, 1},
                      UpgradeBuyCase{"OneShortOpensTheShop", 0, 1, false, true, 0},
                      UpgradeBuyCase{"ExactCoinsBuysTheLastLevel", 2, 0, true, false, 3},
                      UpgradeBuyCase{"OneShortOfTheLastLevel", 2, 1, false, true, 2},
                      UpgradeBuyCase{"LevelThreeIsRefused", 3, 0, false, false, 3},
                      // A damaged save: read within 0 to 3, written only by a purchase.
                      UpgradeBuyCase{"AboveThreeIsRefusedAndKept", 9, 0, false, false, 9},
                      UpgradeBuyCase{"NegativeBuysTheFirstLevel", -5, 0, true, false, 1}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(GarageTest, ABikeNotOwnedCannotBeUpgraded) {
    BikeSelect* garage = OpenGarage(50000);
    garage->Nextbtn();  // bike 1, not owned
    // With coins in the purse, the refusal can't be put down to an empty one.
    for (UpgradeKind kind : kUpgradeKindsInOrder) EXPECT_FALSE(garage->BuyUpgrade(kind));
    EXPECT_EQ(store().GetInt(keys::kCoins), 50000);
    EXPECT_EQ(store().GetInt(keys::BikeUpgradeKey(1, "Engine")), 0);
}

TEST_F(GarageTest, EachBikeKeepsItsOwnUpgrades) {
    BikeSelect* garage = OpenGarage(50000);
    store().SetInt(keys::BikeKey(2), 3);
    EXPECT_TRUE(garage->BuyUpgrade(UpgradeKind::Engine));
    garage->Nextbtn();
    // The way to bike 2 leads past bike 1, which is not owned.
    garage->Nextbtn();  // bike 2, owned
    EXPECT_TRUE(garage->BuyUpgrade(UpgradeKind::Brakes));
    EXPECT_TRUE(garage->BuyUpgrade(UpgradeKind::Brakes));
    EXPECT_EQ(StoredUpgrades(store(), 0)[UpgradeKind::Engine], 1);
    EXPECT_EQ(StoredUpgrades(store(), 0)[UpgradeKind::Brakes], 0);
    EXPECT_EQ(StoredUpgrades(store(), 2)[UpgradeKind::Brakes], 2);
    EXPECT_EQ(StoredUpgrades(store(), 2)[UpgradeKind::Engine], 0);
}

// What the garage says of the bike on the stand: an owned bike is marked, not priced; a bike
// for sale shows its price and the videos toward it; the bars and rows follow the upgrades.
TEST_F(GarageTest, ThePanelMarksOwnedBikesAndShowsStatsAndUpgrades) {
    BikeSelect* garage = OpenGarage(50000);
    const auto* panel = Find<GaragePanel>();
    ASSERT_NE(panel, nullptr);
    // Gives a bar's stock and upgraded fill, read anew at each call, so the same lambda serves
    // before and after a purchase or a change of bike.
    auto stat = [&](size_t i) { return std::pair{panel->bars[i].stock->fillAmount, panel->bars[i].upgraded->fillAmount}; };
    EXPECT_TRUE(Shown("OwnedMarks"));
    EXPECT_TRUE(Shown("Selected"));
    EXPECT_FALSE(Shown("SaleInfo")) << "an owned bike has no price to show";
    EXPECT_TRUE(Shown("Rows"));
    EXPECT_FALSE(Shown("UpgradeHint"));
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_GT(stat(i).first, 0.1f);
        EXPECT_LT(stat(i).first, 1.0f) << "room left for upgrades and faster bikes";
        EXPECT_EQ(stat(i).second, stat(i).first) << "no upgrade bought yet";
    }
    EXPECT_EQ(panel->rows[0].price->text,
              std::to_string(test::GameContent()->bikes.upgrades.PriceOfNext(UpgradeKind::Engine, 0)));

    ASSERT_TRUE(Tap("EngineUpgrade"));
    EXPECT_GT(stat(0).second, stat(0).first) << "top speed's bar shows the upgrade beyond the stock bike";
    EXPECT_GT(stat(1).second, stat(1).first);
    EXPECT_EQ(stat(2).second, stat(2).first) << "the engine leaves handling alone";
    // One level bought lights one pip: the first is on and the second still off.
    EXPECT_EQ(panel->rows[0].pips[0]->tint, panel->pipOn);
    EXPECT_EQ(panel->rows[0].pips[1]->tint, panel->pipOff);
    EXPECT_EQ(panel->rows[0].price->text,
              std::to_string(test::GameContent()->bikes.upgrades.PriceOfNext(UpgradeKind::Engine, 1)));
    // Two more purchases take the engine from level 1 to 3, where the price gives way to MAX and
    // the button is disabled.
    ASSERT_TRUE(Tap("EngineUpgrade"));
    ASSERT_TRUE(Tap("EngineUpgrade"));
    EXPECT_EQ(panel->rows[0].price->text, "MAX");
    EXPECT_FALSE(panel->rows[0].buy->interactable);
    // Tap reports false on the disabled button, and the stored level stays at 3.
    EXPECT_FALSE(Tap("EngineUpgrade"));
    EXPECT_EQ(store().GetInt(keys::BikeUpgradeKey(0, "Engine")), 3);

    garage->Nextbtn();  // bike 1, for sale
    Frames(1);
    EXPECT_FALSE(Shown("OwnedMarks"));
    EXPECT_TRUE(Shown("SaleInfo"));
    EXPECT_TRUE(Shown("VideosCaption"));
    EXPECT_EQ(garage->currentBikeVideosText->text, "0/" + std::to_string(Videos(1)));
    EXPECT_FALSE(Shown("Rows"));
    EXPECT_TRUE(Shown("UpgradeHint"));
    EXPECT_GT(stat(0).first, 0.0f);
    EXPECT_EQ(stat(0).second, stat(0).first) << "bike 0's upgrades are not bike 1's";
}

TEST_F(GarageTest, WatchVideoAsksForABikeUnlockReward) {
    SceneObject* ads = game.CreateObject("Ads");
    MovoAdsManager* manager = ads->AddComponent<MovoAdsManager>();
    // OpenGarage loads the menu scene after this, and without the call the manager would not
    // outlive that load.
    game.KeepAcrossLoads(ads);
    // Moves to bike 1, which is not owned, because an owned bike shows no video button.
    OpenGarage()->Nextbtn();
    ASSERT_TRUE(Tap("WatchAdButton"));
    EXPECT_EQ(manager->_rewardType, RewardType::bikeUnlock);
}

// A single expected number serves both the garage and the ride, so a case cannot let the two
// disagree.
struct StoredBikeCase {
    int stored;
    int shownAndRidden;
};

class StoredBike : public GarageTest, public ::testing::WithParamInterface<StoredBikeCase> {
protected:
    // The bike number of the copy the ride scene's spawn point made.
    int RiddenBike() {
        // Leaves the menu for the ride, so whatever a test wants from the garage must be read
        // before this call.
        game.LoadSceneNow(scenes::RideScene(0));
        Frames(1);
        const SpawnPoint* spawn = Find<SpawnPoint>();
        const SceneObject* bike = game.FindWithTag("Player");
        if (!spawn || !bike) return -1;
        // The copy is matched to the spawn point's list by name, and empty entries are skipped.
        // The result -1, for no bike or no match, equals none of the expected numbers and so fails
        // the test.
        for (size_t i = 0; i < spawn->cars.size(); ++i)
            if (spawn->cars[i] && spawn->cars[i]->name() == bike->name()) return static_cast<int>(i);
        return -1;
    }
};

// The bike the garage shows is the bike the ride rides, whatever is stored: a stored bike
// outside 0..4 is bike 0 on both sides, and is never written back.
TEST_P(StoredBike, TheGarageShowsTheBikeTheRideRides) {
    const StoredBikeCase c = GetParam();
    // All five bikes are owned, so a fall back to bike 0 can come only from the stored number.
    for (int n = 0; n < 5; ++n) store().SetInt(keys::BikeKey(n), 3);
    store().SetInt(keys::kCurrentBike, c.stored);
    BikeSelect* garage = OpenGarage();
    EXPECT_EQ(garage->currentID, c.shownAndRidden);
    EXPECT_EQ(garage->value, c.shownAndRidden);
    ASSERT_NE(garage->shownBike(), nullptr);
    // The odd number must survive: a stored 7 shows bike 0 but is still 7 afterwards.
    EXPECT_EQ(store().GetInt(keys::kCurrentBike), c.stored) << "start writes nothing";
    EXPECT_EQ(RiddenBike(), c.shownAndRidden);
    EXPECT_EQ(store().GetInt(keys::kCurrentBike), c.stored) << "nor does the ride";
}

// 4 and 5 sit on either side of the upper limit; the negative and extreme values check that the
// number is tested before it is used as an index.
INSTANTIATE_TEST_SUITE_P(Values, StoredBike,
                         ::testing::Values(StoredBikeCase{3, 3}, StoredBikeCase{4, 4}, StoredBikeCase{5, 0},
                                           StoredBikeCase{7, 0}, StoredBikeCase{99, 0}, StoredBikeCase{-3, 0},
                                           StoredBikeCase{INT32_MAX, 0}, StoredBikeCase{INT32_MIN, 0}));

}  // namespace
}  // namespace ls
