// The garage: browsing, buying, unlocking with videos, and the shown copy on the stand.
#include "ads/movo_ads_manager.h"
#include "menus/bike_select.h"
#include "menus/main_menu.h"
#include "menus/menu_fixture.h"
#include "world/spawn_point.h"

namespace ls {
namespace {

class GarageTest : public test::MenuTest {
protected:
    // A menu that has had its first start, with `coins` coins.
    BikeSelect* OpenGarage(int coins = 0) {
        store().SetInt(keys::kFirstRun, 3);
        store().SetInt(keys::BikeKey(0), 3);
        store().SetInt(keys::kCoins, coins);
        LoadMenu();
        EXPECT_TRUE(Tap("GarageButton"));
        return Find<BikeSelect>();
    }
    static bool Clickable(const Ref<SceneObject>& holder) { return holder->GetComponent<Button>()->interactable; }
    using MenuTest::Shown;
    static bool Shown(const Ref<SceneObject>& o) { return o->activeInHierarchy(); }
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
    EXPECT_EQ(garage->currentBikePrice->text, std::to_string(Price(0)) + " COINS");
    ASSERT_NE(garage->shownBike(), nullptr);
    EXPECT_EQ(garage->shownBike()->name(), test::GameContent()->bikes.bikes[0].name);
}

TEST_F(GarageTest, BrowsingStaysWithinTheFiveBikesAndChoosesOwnedOnes) {
    BikeSelect* garage = OpenGarage();
    store().SetInt(keys::BikeKey(2), 3);
    struct Step {
        bool next;
        int value, currentBike;
        bool prevClickable, nextClickable, buttonsShown;
    };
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
        game.FindAllWithTag("Player", copies);
        EXPECT_EQ(copies.size(), 1u) << "one bike on the stand";
    }
}

TEST_F(GarageTest, BuyingWithExactlyThePriceLeavesNoCoins) {
    BikeSelect* garage = OpenGarage(Price(1));
    garage->Nextbtn();
    garage->BuyCurrentBike();
    EXPECT_EQ(store().GetInt(keys::BikeKey(1)), 3);
    EXPECT_EQ(store().GetInt(keys::kCoins), 0);
    EXPECT_EQ(store().GetInt(keys::kCurrentBike), 1);
    EXPECT_EQ(Find<MainMenu>()->totalCoins->text, "0");
    EXPECT_FALSE(Shown(garage->buyButton));
    EXPECT_FALSE(Shown(garage->watchAdButton)) << "an owned bike is offered no video, as it is offered no sale";
}

TEST_F(GarageTest, OneCoinShortOpensTheShopAndChangesNothing) {
    BikeSelect* garage = OpenGarage(Price(1) - 1);
    garage->Nextbtn();
    ASSERT_TRUE(Tap("BuyButton"));
    EXPECT_TRUE(Shown("ShopPanel"));
    EXPECT_NE(store().GetInt(keys::BikeKey(1)), 3);
    EXPECT_EQ(store().GetInt(keys::kCoins), Price(1) - 1);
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
    ASSERT_GE(needed, 2);
    for (int watched = 1; watched < needed; ++watched) {
        garage->UnlockBikeOnWatchAD();
        EXPECT_EQ(garage->currentBikeVideosText->text, std::to_string(watched) + "/" + std::to_string(needed));
        EXPECT_NE(store().GetInt(keys::BikeKey(1)), 3);
    }
    garage->Nextbtn();  // bike 2, then back: bike 1's count is its own
    EXPECT_EQ(garage->currentBikeVideosText->text, "0/" + std::to_string(Videos(2)));
    garage->Previousbtn();
    EXPECT_EQ(garage->currentBikeVideosText->text, std::to_string(needed - 1) + "/" + std::to_string(needed));
    garage->UnlockBikeOnWatchAD();
    EXPECT_EQ(store().GetInt(keys::BikeKey(1)), 3);
    EXPECT_EQ(store().GetInt(keys::kCurrentBike), 1);
    EXPECT_FALSE(Shown(garage->buyButton));
    EXPECT_FALSE(Shown(garage->watchAdButton));
    garage->UnlockBikeOnWatchAD();  // an owned bike ignores further rewards
    EXPECT_EQ(store().GetInt(keys::BikeUnlockVideosKey(1)), needed);
    EXPECT_EQ(store().GetInt(keys::BikeUnlockVideosKey(2)), 0);
}

TEST_F(GarageTest, WatchVideoAsksForABikeUnlockReward) {
    SceneObject* ads = game.CreateObject("Ads");
    MovoAdsManager* manager = ads->AddComponent<MovoAdsManager>();
    game.KeepAcrossLoads(ads);
    OpenGarage()->Nextbtn();
    ASSERT_TRUE(Tap("WatchAdButton"));
    EXPECT_EQ(manager->_rewardType, RewardType::bikeUnlock);
}

struct StoredBikeCase {
    int stored;
    int shownAndRidden;
};

class StoredBike : public GarageTest, public ::testing::WithParamInterface<StoredBikeCase> {
protected:
    // The bike number of the copy the ride scene's spawn point made.
    int RiddenBike() {
        game.LoadSceneNow(scenes::RideScene(0));
        Frames(1);
        const SpawnPoint* spawn = Find<SpawnPoint>();
        const SceneObject* bike = game.FindWithTag("Player");
        if (!spawn || !bike) return -1;
        for (size_t i = 0; i < spawn->cars.size(); ++i)
            if (spawn->cars[i] && spawn->cars[i]->name() == bike->name()) return static_cast<int>(i);
        return -1;
    }
};

// The bike the garage shows is the bike the ride rides, whatever is stored: a stored bike
// outside 0..4 is bike 0 on both sides, and is never written back.
TEST_P(StoredBike, TheGarageShowsTheBikeTheRideRides) {
    const StoredBikeCase c = GetParam();
    for (int n = 0; n < 5; ++n) store().SetInt(keys::BikeKey(n), 3);
    store().SetInt(keys::kCurrentBike, c.stored);
    BikeSelect* garage = OpenGarage();
    EXPECT_EQ(garage->currentID, c.shownAndRidden);
    EXPECT_EQ(garage->value, c.shownAndRidden);
    ASSERT_NE(garage->shownBike(), nullptr);
    EXPECT_EQ(store().GetInt(keys::kCurrentBike), c.stored) << "start writes nothing";
    EXPECT_EQ(RiddenBike(), c.shownAndRidden);
    EXPECT_EQ(store().GetInt(keys::kCurrentBike), c.stored) << "nor does the ride";
}

INSTANTIATE_TEST_SUITE_P(Values, StoredBike,
                         ::testing::Values(StoredBikeCase{3, 3}, StoredBikeCase{4, 4}, StoredBikeCase{5, 0},
                                           StoredBikeCase{7, 0}, StoredBikeCase{99, 0}, StoredBikeCase{-3, 0},
                                           StoredBikeCase{INT32_MAX, 0}, StoredBikeCase{INT32_MIN, 0}));

}  // namespace
}  // namespace ls
