// The daily reward chest of the real main menu, on a device clock the tests set.
#include "core/audio.h"
#include "core/device.h"
#include "menus/daily_reward_card.h"
#include "menus/daily_reward_manager.h"
#include "menus/main_menu.h"
#include "menus/menu_fixture.h"
#include "scenes/back_key.h"

namespace ls {
namespace {

// The number of clock ticks in one millisecond. Waits are written in milliseconds and multiplied
// by this before they are added to the device clock.
constexpr int64_t kMs = kTicksPerSecond / 1000;
// A float holds this value exactly, but not the next whole number: near 86 million its steps are 8
// wide.
constexpr float kDayMs = 86'400'000;

// The order of calls matters here. A test writes the stored claim and the clock first, then
// OpenMenu loads the menu that reads them, and At moves the clock on for the menu already open.
// Results are read back from the cards, the buttons and the store.
class DailyRewardTest : public test::MenuTest {
protected:
    // With the first-run mark set, the start adds no starting coins, so the balance is exactly 500
    // plus whatever a test claims.
    DailyRewardTest() {
        device().fixedTicks = kNoon;
        store().SetInt(keys::kFirstRun, 3);  // a menu that has had its first start
        store().SetInt(keys::kCoins, 500);
    }
    // The menu with the chest's wait set to `waitMs`, and its panel open when asked.
    Daily_Reward_Manager* OpenMenu(float waitMs = kDayMs, bool openPanel = true) {
        // Each call loads the scene again, so a chest pointer from an earlier call must be
        // replaced by the returned one.
        LoadMenu();
        Daily_Reward_Manager* chest = Find<Daily_Reward_Manager>();
        // LoadMenu has already run the start steps, so this replaces the wait they left; the frame
        // below then brings texts and buttons in line with it.
        chest->msToWait = waitMs;
        if (openPanel) chest->OpenDailyReward();
        Frames(1);
        return chest;
    }
    // A claim stored `agoMs` milliseconds before now, with `opened` days claimed.
    void StoreClaim(int64_t agoMs, int opened) {
        // StoreClaim(86'400'001, 2) puts the claim one millisecond more than a day back, with two
        // days taken, so index 2 is the current day and its wait is over. Call it before OpenMenu.
        store().SetString(keys::kLastChestOpen, std::to_string(kNoon - agoMs * kMs));
        store().SetInt(keys::kChestsOpened, opened);
    }
    // Keeps the same menu open and gives it one frame to notice the new time.
    void At(int64_t ticks) {
        device().fixedTicks = ticks;
        Frames(1);
    }
    // Days count from 0 here and in the helpers below, so day 2 is the third card.
    std::string Status(Daily_Reward_Manager* chest, int day) const {
        return chest->DailyRewardContainer->GetChild(day)->GetComponent<DailyRewardCard>()->claimStatus->text;
    }
    std::vector<std::string> Statuses(Daily_Reward_Manager* chest) const {
        std::vector<std::string> out;
        for (int i = 0; i < chest->DailyRewardContainer->childCount(); ++i) out.push_back(Status(chest, i));
        return out;
    }
    bool Claimable(Daily_Reward_Manager* chest, int day) const { return chest->chestButton[size_t(day)]->interactable; }
    // Read from the content table, so the expected balances follow when the rewards are changed.
    int Amount(int day) const { return test::GameContent()->menu.dailyRewards[size_t(day)].amount; }
    // Voices that are no longer active do not count, so ask soon after the action that should
    // sound.
    bool Played(Daily_Reward_Manager* chest, const std::string& clip) const {
        for (const Voice& v : chest->audioSource->oneShots())
            if (v.active && v.clip && v.clip->name == clip) return true;
        return false;
    }

    static constexpr int64_t kNoon = 639'000'000'000'000'000;  // some local date and time
};

TEST_F(DailyRewardTest, TheTableBuildsOneCardPerDayWithRisingAmounts) {
    Daily_Reward_Manager* chest = OpenMenu();
    const auto& days = test::GameContent()->menu.dailyRewards;
    // These sizes are asserted, not just expected, because the loop below indexes the table and
    // the cards up to 6.
    ASSERT_EQ(days.size(), 7u);
    ASSERT_EQ(chest->DailyRewardContainer->childCount(), 7);
    ASSERT_EQ(chest->chestButton.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        auto* card = chest->DailyRewardContainer->GetChild(i)->GetComponent<DailyRewardCard>();
        EXPECT_EQ(card->dayText->text, days[size_t(i)].title);
        EXPECT_EQ(card->rewardAmountText->text, std::to_string(days[size_t(i)].amount));
        EXPECT_EQ(card->rewardSprite->pictureName, days[size_t(i)].picture);
        EXPECT_EQ(card->object().transform().localScale(), Vec3(1, 1, 1));
        // One cell each, left to right in day order.
        EXPECT_FLOAT_EQ(card->object().GetComponent<UiRect>()->anchorMin.x, static_cast<float>(i) / 7);
        if (i > 0) {
            EXPECT_GT(Amount(i), Amount(i - 1));
        }
    }
    // OpenMenu overwrites the chest's wait, so the day set in the content is checked here
    // directly.
    EXPECT_EQ(test::GameContent()->menu.chestWaitMs, kDayMs);
}

// With no stored claim the start counts as a claim made now: the full wait must pass before day
// one can be taken.
TEST_F(DailyRewardTest, FirstStartStoresNowAndOpensExactlyAfterTheWait) {
    auto logs = std::make_shared<CaptureSink>();
    // The sink goes in before the menu loads, since the expected lines are logged while it opens.
    game.log().AddSink(logs);
    Daily_Reward_Manager* chest = OpenMenu(5000);
    EXPECT_EQ(store().GetString(keys::kLastChestOpen), std::to_string(kNoon));
    EXPECT_TRUE(logs->Contains("1: " + std::to_string(kNoon)));
    EXPECT_TRUE(logs->Contains("2: " + std::to_string(kNoon)));
    EXPECT_EQ(chest->CurrentDay(), 0);
    EXPECT_EQ(Status(chest, 0), " 0h 00m 05s");
    EXPECT_EQ(chest->mainTimer->text, " 0h 00m 05s");
    At(kNoon + 5000 * kMs);  // remaining 0 is not below 0
    EXPECT_FALSE(Claimable(chest, 0));
    EXPECT_EQ(Status(chest, 0), " 0h 00m 00s");
    // One millisecond further the remaining time is -1, which is below 0, and the countdown gives
    // way to CLAIM.
    At(kNoon + 5001 * kMs);
    EXPECT_TRUE(Claimable(chest, 0));
    EXPECT_EQ(Status(chest, 0), "CLAIM");
    EXPECT_EQ(chest->mainTimer->text, "CLAIM");
}

// The two times differ by one millisecond in 86,400,000. A float would round 86,400,001 back to
// 86,400,000, so an elapsed time held in one would keep the chest shut at the second check.
TEST_F(DailyRewardTest, TheBoundaryHoldsToTheMillisecondForADayLongWait) {
    StoreClaim(0, 0);
    Daily_Reward_Manager* chest = OpenMenu(kDayMs);
    At(kNoon + 86'400'000 * kMs);
    EXPECT_FALSE(Claimable(chest, 0));
    At(kNoon + 86'400'001 * kMs);
    EXPECT_TRUE(Claimable(chest, 0));
}

TEST_F(DailyRewardTest, ClaimingDayThreePaysItAndMakesDayFourCurrentWithAFreshWait) {
    StoreClaim(86'400'001, 2);
    Daily_Reward_Manager* chest = OpenMenu();
    ASSERT_TRUE(Claimable(chest, 2));
    EXPECT_FALSE(Claimable(chest, 1));
    EXPECT_FALSE(Claimable(chest, 3));
    EXPECT_TRUE(chest->chestButton[2]->Click());
    Frames(1);
    EXPECT_EQ(store().GetInt(keys::kCoins), 500 + Amount(2));
    EXPECT_EQ(Find<MainMenu>()->totalCoins->text, std::to_string(500 + Amount(2)));
    EXPECT_EQ(store().GetInt(keys::kChestsOpened), 3);
    // The new wait runs from the moment of the claim, not from the end of the old wait.
    EXPECT_EQ(store().GetString(keys::kLastChestOpen), std::to_string(kNoon));
    EXPECT_TRUE(Played(chest, test::GameContent()->menu.dailyRewards[2].sound));
    const std::vector<std::string> expected = {"COLLECTED", "COLLECTED", "COLLECTED", " 24h 00m 00s",
                                               "COMING SOON", "COMING SOON", "COMING SOON"};
    EXPECT_EQ(Statuses(chest), expected);
    for (int i = 0; i < 7; ++i) EXPECT_FALSE(Claimable(chest, i)) << i;
}

// Six days taken make index 6 current. Claiming it stores 0 instead of 7, so the cards of the
// finished round go back to COMING SOON and the first one counts down.
TEST_F(DailyRewardTest, ClaimingTheLastDayPaysItAndStartsAgainAtDayOne) {
    StoreClaim(86'400'001, 6);
    Daily_Reward_Manager* chest = OpenMenu();
    ASSERT_TRUE(chest->chestButton[6]->Click());
    Frames(1);
    EXPECT_EQ(store().GetInt(keys::kCoins), 500 + Amount(6));
    EXPECT_EQ(store().GetInt(keys::kChestsOpened), 0);
    std::vector<std::string> expected(7, "COMING SOON");
    expected[0] = " 24h 00m 00s";
    EXPECT_EQ(Statuses(chest), expected);
}

TEST_F(DailyRewardTest, ReopeningWhileWaitingShowsTheCountdownFromTheStoredClaim) {
    StoreClaim(86'400'001, 0);
    Daily_Reward_Manager* chest = OpenMenu();
    ASSERT_TRUE(chest->chestButton[0]->Click());
    // The clock moves before the reload, so 24 hours less the one that passed leaves 23. A wait
    // restarted on opening would show 24.
    device().fixedTicks = kNoon + 3600 * kTicksPerSecond;  // an hour later, a new visit
    chest = OpenMenu();
    EXPECT_EQ(Status(chest, 1), " 23h 00m 00s");
    EXPECT_EQ(chest->mainTimer->text, " 23h 00m 00s");
    EXPECT_EQ(Status(chest, 0), "COLLECTED");
}

// The clock stands a day before the stored claim. Counting that as minus one day elapsed would
// leave 48 hours to wait; the chest must be claimable instead.
TEST_F(DailyRewardTest, AClockSetBackBeforeTheClaimOpensTheChestAtOnce) {
    StoreClaim(0, 1);
    device().fixedTicks = kNoon - 86'400'000 * kMs;
    Daily_Reward_Manager* chest = OpenMenu();
    EXPECT_TRUE(Claimable(chest, 1));
    EXPECT_EQ(chest->mainTimer->text, "CLAIM");
}

TEST_F(DailyRewardTest, AStoredClaimTimeThatIsNoTickCountCountsAsAFirstStart) {
    // A lenient number parser would let some of these through: it may skip the leading space,
    // accept the minus sign or stop at the x. The long row of nines does not fit in 64 bits.
    for (const char* bad : {"yesterday", "-5", "12x", " 12", "99999999999999999999999", "1.5"}) {
        SCOPED_TRACE(bad);
        store().SetString(keys::kLastChestOpen, bad);
        Daily_Reward_Manager* chest = OpenMenu(5000);
        EXPECT_EQ(store().GetString(keys::kLastChestOpen), std::to_string(kNoon));
        EXPECT_EQ(chest->LastChestOpen, static_cast<uint64_t>(kNoon));
        EXPECT_EQ(Status(chest, 0), " 0h 00m 05s");
    }
}

TEST_F(DailyRewardTest, AStoredDayOutsideTheTableIsDayOne) {
    // 7 is the first index past the seven-day table, 40 lies far beyond it and -1 before it.
    for (const int opened : {7, 40, -1}) {
        SCOPED_TRACE(opened);
        StoreClaim(86'400'001, opened);
        Daily_Reward_Manager* chest = OpenMenu();
        EXPECT_EQ(chest->CurrentDay(), 0);
        ASSERT_TRUE(Claimable(chest, 0));
        // Coins carry over from one pass to the next, so the balance is read afresh before each
        // claim.
        const int coins = store().GetInt(keys::kCoins);
        chest->chestButton[0]->Click();
        EXPECT_EQ(store().GetInt(keys::kCoins), coins + Amount(0));
        // The count goes on from day one, so a stored 40 becomes 1 and not 41.
        EXPECT_EQ(store().GetInt(keys::kChestsOpened), 1);
    }
}

TEST(DailyRewardCountdown, RoundsOnceThenSplitsSoSixtySecondsNeverShow) {
    struct Case {
        double seconds;
        const char* text;
    };
    // 86399.6 rounds to 86400 and then splits into 24h 00m 00s; splitting first would leave 59.6
    // seconds to be shown as 60. Hours do not wrap at a day: 90061 is 25 hours, 1 minute and 1
    // second.
    for (const Case c : {Case{86399.6, " 24h 00m 00s"}, Case{3725, " 1h 02m 05s"}, Case{59.6, " 0h 01m 00s"},
                         Case{3599.5, " 1h 00m 00s"}, Case{0.4, " 0h 00m 00s"}, Case{90061, " 25h 01m 01s"}}) {
        EXPECT_EQ(Daily_Reward_Manager::CountdownText(c.seconds), c.text) << c.seconds;
    }
}

TEST_F(DailyRewardTest, TheChestButtonOpensThePanelAndCloseHidesItWithAClick) {
    Daily_Reward_Manager* chest = OpenMenu(kDayMs, false);
    EXPECT_TRUE(Shown("ChestButton"));
    EXPECT_FALSE(Shown("DailyRewardPanel"));
    ASSERT_TRUE(Tap("ChestButton"));
    EXPECT_TRUE(Shown("DailyRewardPanel"));
    EXPECT_TRUE(Played(chest, "Click"));
    // The full path is tried first, and the plain name is tapped just when that did not fire.
    ASSERT_TRUE(Tap("DailyRewardPanel/Box/CloseButton") || Tap("CloseButton"));
    EXPECT_FALSE(Shown("DailyRewardPanel"));
}

// Esc, the phone's back key, closes the panel as its close button does, and nothing else.
TEST_F(DailyRewardTest, TheBackKeyClosesThePanelLikeItsCloseButton) {
    Daily_Reward_Manager* chest = OpenMenu(kDayMs, false);
    ASSERT_TRUE(Tap("ChestButton"));
    ASSERT_TRUE(Shown("DailyRewardPanel"));
    // Opening the panel has already played a click. Stopping the source here means the one found
    // below belongs to the closing.
    chest->audioSource->Stop();
    ASSERT_TRUE(scenes::PressBackKey(game));
    Frames(1);
    EXPECT_FALSE(Shown("DailyRewardPanel"));
    EXPECT_TRUE(Played(chest, "Click"));
    EXPECT_TRUE(Shown("MainPanel"));
    EXPECT_FALSE(Shown("QuitPanel")) << "one press closes one panel";
}

}  // namespace
}  // namespace ls
