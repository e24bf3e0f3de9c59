// Damaged stored ints: every int key the menus and the ride read, at the ends of the int range
// and just below zero, through a whole visit (garage, chest, the panels, a ride to its end and
// back). Nothing may overflow (the sanitizer build stops on it), nothing out of range may be
// written back, and the game plays on with the nearest sound value.
#include <climits>
#include <functional>
#include <ostream>
#include <string>

#include "menus/bike_select.h"
#include "menus/daily_reward_manager.h"
#include "menus/main_menu.h"
#include "menus/menu_fixture.h"
#include "ride/bike_controller.h"
#include "ride/game_manager.h"
#include "world/level_manager.h"
#include "world/loading_screen.h"
#include "world/pause_menu.h"

namespace ls {
namespace {

// The values a key may hold once the game has written it.
using Valid = std::function<bool(int)>;

Valid Between(int lo, int hi) {
    return [lo, hi](int v) { return v >= lo && v <= hi; };
}
const Valid kAnyValue = [](int) { return true; };  // a flag: anything but 3 reads as not set

struct KeyCase {
    std::string key;
    Valid valid;
};

const KeyCase kKeys[] = {
    {"Coins", Between(0, INT_MAX)},
    {"CurrentMode", Between(0, 3)},
    {"CurrentLevel", Between(0, 3)},
    {"CurrentBike", Between(0, 4)},
    {"SelectedStage", Between(0, 10)},
    {"UnlockedStage", Between(0, 10)},
    {"SteerMode", Between(0, 1)},
    {"ThrottleMode", Between(0, 1)},
    {"TrafficMode", Between(0, 1)},
    {"CameraMode", Between(0, 1)},
    {"ChestsOpened", Between(0, 6)},
    {"BikeUnlockVideos1", Between(0, INT_MAX)},
    {"Bike1", kAnyValue},
    {"Level1", kAnyValue},
    {"Vibrate", kAnyValue},
    {"Effect", kAnyValue},
    {"FirstHelp", kAnyValue},
    {"SelectedDriveType", kAnyValue},
    {"RemoveAds", kAnyValue},
    {"VUM_ADSlot_0", Between(0, INT_MAX)},
};

const int kBadValues[] = {INT_MAX, INT_MIN, -1, 1'000'000'000};

struct BadValue {
    KeyCase key;
    int value;
};

void PrintTo(const BadValue& c, std::ostream* os) { *os << c.key.key << " = " << c.value; }

class StoredValues : public test::MenuTest, public ::testing::WithParamInterface<BadValue> {
  protected:
    void SetUp() override {
        store().SetInt(keys::kFirstRun, 3);
        store().SetInt(keys::LevelKey(0), 3);
        store().SetInt(keys::BikeKey(0), 3);
        store().SetInt(keys::kCoins, 2000);
        store().SetInt(GetParam().key.key, GetParam().value);
    }
    // The key either keeps the damaged value (nothing rewrote it) or holds a sound one.
    void ExpectNothingOutOfRangeWritten(const char* when) {
        const BadValue& c = GetParam();
        const int now = store().GetInt(c.key.key);
        EXPECT_TRUE(now == c.value || c.key.valid(now)) << c.key.key << " = " << now << " " << when;
    }
    // A label showing a whole number that is not negative.
    static void ExpectACount(const Label* label, const char* what) {
        ASSERT_NE(label, nullptr) << what;
        EXPECT_FALSE(label->text.empty()) << what;
        EXPECT_NE(label->text.front(), '-') << what << ": " << label->text;
    }
};

TEST_P(StoredValues, AWholeVisitPlaysAndWritesNothingOutOfRange) {
    LoadMenu();
    ExpectACount(Find<MainMenu>()->totalCoins.get(), "coins in the menu");

    // The garage: browse to each end and back, watch a video, buy.
    ASSERT_TRUE(Tap("GarageButton"));
    BikeSelect* garage = Find<BikeSelect>();
    for (int i = 0; i < 6; ++i) garage->Nextbtn();
    for (int i = 0; i < 3; ++i) garage->Previousbtn();
    garage->UnlockBikeOnWatchAD();
    garage->BuyCurrentBike();
    EXPECT_NE(garage->shownBike(), nullptr);
    ExpectACount(garage->currentBikeVideosText.get(), "videos watched");
    if (Shown("ShopPanel")) {
        ASSERT_TRUE(Tap("CloseButton"));  // the only close button shown
    }
    ASSERT_TRUE(Tap("BackButton"));
    ExpectNothingOutOfRangeWritten("after the garage");

    // The chest opens and closes.
    Daily_Reward_Manager* chest = Find<Daily_Reward_Manager>();
    chest->OpenDailyReward();
    Frames(2);
    chest->CloseDailyReward();

    // The panels as stored: the mode's Next, the career's stage list without a tap, a road.
    ASSERT_TRUE(Tap("PlayButton"));
    ASSERT_TRUE(Tap("NextButton"));
    if (Shown("StagePanel")) {
        ASSERT_TRUE(Tap("NextButton")) << "the highlighted stage is open";
    }
    ASSERT_TRUE(Shown("EnvironmentPanel"));
    ASSERT_TRUE(Tap("Environment0"));
    ASSERT_TRUE(Tap("StartButton"));
    Seconds(LoadingScreen::kFillSeconds + 0.1);
    ASSERT_EQ(game.activeSceneIndex(), scenes::RideScene(0));

    // The ride: to "GO !", a close pass, and its end.
    for (int i = 0; i < 600 && !(BikeController::instance && BikeController::instance->timer); ++i)
        Frames(1);
    ASSERT_NE(BikeController::instance, nullptr);
    EXPECT_TRUE(BikeController::instance->timer) << "the ride began";
    GameManager* manager = GameManager::instance;
    ASSERT_NE(manager, nullptr);
    manager->AddScore(105);
    EXPECT_GE(manager->totalScore, 105);
    if (LevelManager::instance)
        manager->BeforeComplete();
    else
        manager->beForeFailed();
    Seconds(1.5);
    EXPECT_TRUE(manager->rideEnded);
    ExpectNothingOutOfRangeWritten("after the ride");

    // Next where the ride allows it, else the menu.
    PauseMenu* pause = Find<PauseMenu>();
    pause->Next();
    Frames(1);
    if (!pause->LoadingScene->activeInHierarchy()) pause->Exit();
    Seconds(LoadingScreen::kFillSeconds + 0.1);
    Frames(1);
    ExpectNothingOutOfRangeWritten("after leaving the ride");
}

std::vector<BadValue> AllCases() {
    std::vector<BadValue> cases;
    for (const KeyCase& k : kKeys)
        for (int v : kBadValues) cases.push_back({k, v});
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<BadValue>& p) {
    const int v = p.param.value;
    const std::string value = v == INT_MAX   ? "IntMax"
                              : v == INT_MIN ? "IntMin"
                              : v < 0        ? "MinusOne"
                                             : "Huge";
    return p.param.key.key + "_" + value;
}

INSTANTIATE_TEST_SUITE_P(Keys, StoredValues, ::testing::ValuesIn(AllCases()), CaseName);

}  // namespace
}  // namespace ls
