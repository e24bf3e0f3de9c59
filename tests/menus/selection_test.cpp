// The mode panel, the career stage list, the environment list and the plain level list.
#include <algorithm>

#include "core/memory_store.h"
#include "menus/env_select.h"
#include "menus/level_selection.h"
#include "menus/main_menu.h"
#include "menus/menu_back_key.h"
#include "menus/mode_selection.h"
#include "menus/new_selection_ai.h"
#include "menus/menu_fixture.h"
#include "ride/game_manager.h"
#include "world/level_manager.h"
#include "world/loading_screen.h"

namespace ls {
namespace {

// Walks through the menu by tapping its buttons and checks the panels, the stored values and, in
// several tests, the ride scene that gets loaded. A test writes its starting state to the store
// first and opens the menu afterwards, because the panels take their highlights and locks from
// there. SelectionTest begins with road 0 owned, which the value 3 under its level key marks. The
// career, stored-value and back tests build on that fixture; the road purchases use their own,
// with a store that records writes, and the plain level list is built by hand in a bare Game.
class SelectionTest : public test::MenuTest {
protected:
    void SetUp() override {
        store().SetInt(keys::kFirstRun, 3);
        store().SetInt(keys::LevelKey(0), 3);
    }
    // Opens the menu and goes to the mode panel.
    ModeSelection* OpenModes() {
        LoadMenu();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so
        // cannot be used in a function that returns one.
        EXPECT_TRUE(Tap("PlayButton"));
        return Find<ModeSelection>();
    }
    static bool IconShown(const ObjectList& icons, int i) { return icons[static_cast<size_t>(i)]->activeSelf(); }
    static int Highlighted(const ObjectList& icons) {
        // Goes from -1 to the first index shown and to -2 at any further one: with icons 1 and 3
        // shown it runs -1, 1, -2. Comparing the result with an index therefore also proves that
        // no other icon is lit.
        int found = -1;
        for (size_t i = 0; i < icons.size(); ++i)
            if (icons[i]->activeSelf()) found = found == -1 ? static_cast<int>(i) : -2;
        return found;  // -2: more than one
    }
};

TEST_F(SelectionTest, FreshInstallHighlightsModeZeroAndNextOpensTheStages) {
    ModeSelection* modes = OpenModes();
    EXPECT_EQ(Highlighted(modes->selectionIcons), 0);
    ASSERT_TRUE(Tap("NextButton"));
    EXPECT_FALSE(Shown("ModePanel"));
    ASSERT_TRUE(Shown("StagePanel"));
    levelSelection* stages = Find<levelSelection>();
    EXPECT_EQ(Highlighted(stages->selectionIcons), 0);
    // With no unlocked stage stored, stage 0 alone is open.
    for (int i = 1; i < 10; ++i) EXPECT_TRUE(IconShown(stages->locks, i)) << i;
    EXPECT_FALSE(IconShown(stages->locks, 0));
}

TEST_F(SelectionTest, ModeTwoIsStoredAtOnceAndNextSkipsTheStages) {
    ModeSelection* modes = OpenModes();
    ASSERT_TRUE(Tap("Mode2"));
    // Checked before NEXT is tapped, so the tap on the mode itself must have stored it.
    EXPECT_EQ(store().GetInt(keys::kCurrentMode), 2);
    EXPECT_EQ(Highlighted(modes->selectionIcons), 2);
    ASSERT_TRUE(Tap("NextButton"));
    EXPECT_FALSE(Shown("StagePanel"));
    EXPECT_TRUE(Shown("EnvironmentPanel"));
}

TEST_F(SelectionTest, StageListWithThreeUnlockedAndATapOnALockedStage) {
    store().SetInt(keys::kUnlockedStage, 3);
    OpenModes();
    ASSERT_TRUE(Tap("NextButton"));
    levelSelection* stages = Find<levelSelection>();
    EXPECT_EQ(Highlighted(stages->selectionIcons), 0) << "the stage START rides: none chosen yet";
    // The stored number is the highest open index, not a count: 3 opens stages 0 to 3 and leaves 4
    // to 9 locked. Button names count from one, so "Stage6" is stage 5.
    for (int i = 1; i < 10; ++i) EXPECT_EQ(IconShown(stages->locks, i), i > 3) << i;
    ASSERT_TRUE(Tap("Stage6"));  // stage 5
    EXPECT_EQ(store().GetInt(keys::kSelectedStage), 0) << "a locked stage is never stored";
    // The highlight follows the tap even onto a locked stage, while the stored choice stays behind
    // at 0.
    EXPECT_EQ(Highlighted(stages->selectionIcons), 5);
    EXPECT_FALSE(stages->Next->interactable);
    // Tap returns false for a button that is not interactable, so the stage list cannot be left
    // this way.
    EXPECT_FALSE(Tap("NextButton"));
    ASSERT_TRUE(Tap("Stage3"));  // stage 2
    EXPECT_EQ(store().GetInt(keys::kSelectedStage), 2);
    EXPECT_TRUE(stages->Next->interactable);
    ASSERT_TRUE(Tap("NextButton"));
    EXPECT_TRUE(Shown("EnvironmentPanel"));
    EXPECT_FALSE(Shown("StagePanel"));
}

// The career from the stage list to the ride and back: what the list highlights is what START
// rides, a stage beyond "UnlockedStage" is never ridden, and completing the stage ridden
// unlocks the next one when it was the highest.
struct CareerCase {
    const char* name;
    int unlocked;
    int stored;     // "SelectedStage" before the menu opens; -1: none
    int tapped;     // a stage tapped, then the menu scene left and loaded again; -1: none
    int ridden;     // highlighted, with Next on, and ridden
    int unlockedAfter, selectedAfter;
};

class CareerStages : public SelectionTest, public ::testing::WithParamInterface<CareerCase> {
protected:
    levelSelection* OpenStages() {
        OpenModes();
        EXPECT_TRUE(Tap("NextButton"));
        return Find<levelSelection>();
    }
    // The stage the ride scene shows.
    static int ActiveStage() {
        const LevelManager* manager = LevelManager::instance;
        // -1 equals no stage index, so a scene without a manager fails the comparison in the test
        // instead of being dereferenced here.
        if (!manager) return -1;
        for (size_t i = 0; i < manager->levels.size(); ++i)
            if (manager->levels[i] && manager->levels[i]->activeSelf()) return static_cast<int>(i);
        return -1;
    }
};

TEST_P(CareerStages, TheHighlightedStageIsTheOneRiddenAndCompletingItUnlocks) {
    const CareerCase c = GetParam();
    store().SetInt(keys::kUnlockedStage, c.unlocked);
    if (c.stored >= 0) store().SetInt(keys::kSelectedStage, c.stored);
    if (c.tapped >= 0) {
        levelSelection* stages = OpenStages();
        ASSERT_TRUE(Tap("Stage" + std::to_string(c.tapped + 1)));
        EXPECT_FALSE(stages->Next->interactable) << "the tapped stage is locked";
        // Leaving the scene drops the highlight the tap made, so the list opened next has to work
        // from the store. The panel is looked up again below because the earlier pointer belongs
        // to the scene that was left.
        game.LoadSceneNow(scenes::kStartScreenScene);  // leave the menu and come back
        Frames(1);
    }
    levelSelection* stages = OpenStages();
    EXPECT_EQ(Highlighted(stages->selectionIcons), c.ridden);
    EXPECT_TRUE(stages->Next->interactable) << "the highlighted stage is open";
    ASSERT_TRUE(Tap("NextButton"));
    ASSERT_TRUE(Tap("StartButton"));
    // The loading bar has to fill before the scene changes; the extra 0.1 seconds steps past that
    // moment.
    Seconds(LoadingScreen::kFillSeconds + 0.1);
    ASSERT_EQ(game.activeSceneIndex(), scenes::RideScene(0));
    Frames(1);
    EXPECT_EQ(ActiveStage(), c.ridden);
    // ASSERT ends the test here on a null instance, which the next line would otherwise
    // dereference.
    ASSERT_NE(GameManager::instance, nullptr);
    // Called directly, so the stage counts as completed without its goal being ridden; both stored
    // values are compared right after.
    GameManager::instance->BeforeComplete();
    EXPECT_EQ(store().GetInt(keys::kUnlockedStage), c.unlockedAfter);
    EXPECT_EQ(store().GetInt(keys::kSelectedStage), c.selectedAfter);
}

// Stored 5 with 2 unlocked rides stage 2, and completing it moves both values to 3. Replaying
// stage 1 with 3 unlocked leaves the 3 alone and selects 2. With INT32_MAX unlocked the value must
// stay, since one more would overflow; the selection becomes 10, one past the last stage, which
// the list shows as 9 when it opens again.
INSTANTIATE_TEST_SUITE_P(
    Cases, CareerStages,
    ::testing::Values(CareerCase{"FreshCareerTapsALockedStage", 0, -1, 5, 0, 1, 1},
                      CareerCase{"StoredBeyondTheUnlocked", 2, 5, -1, 2, 3, 3},
                      CareerCase{"StoredAtTheLargestInt", 2, INT32_MAX, -1, 2, 3, 3},
                      CareerCase{"StoredNegative", 2, -7, -1, 0, 2, 1},
                      CareerCase{"AReplayOfAnEarlierStage", 3, 1, -1, 1, 3, 2},
                      CareerCase{"TheStageJustUnlocked", 3, 3, -1, 3, 4, 4},
                      CareerCase{"UnlockedPastTheLastStage", INT32_MAX, 9, -1, 9, INT32_MAX, 10}),
    [](const auto& p) { return std::string(p.param.name); });

// Next is on for the highest unlocked stage, tapped or chosen before, and off one past it.
TEST_F(SelectionTest, NextIsOnForTheStageJustUnlockedAndOffForTheOneAfter) {
    store().SetInt(keys::kUnlockedStage, 3);
    store().SetInt(keys::kSelectedStage, 3);
    OpenModes();
    ASSERT_TRUE(Tap("NextButton"));
    levelSelection* stages = Find<levelSelection>();
    EXPECT_TRUE(stages->Next->interactable) << "on opening";
    ASSERT_TRUE(Tap("Stage5"));  // stage 4
    EXPECT_FALSE(stages->Next->interactable);
    ASSERT_TRUE(Tap("Stage4"));  // stage 3
    EXPECT_TRUE(stages->Next->interactable) << "tapped";
    EXPECT_EQ(store().GetInt(keys::kSelectedStage), 3);
}

// Roads cost coins as bikes do: exactly the price buys the road, writes the coins and its
// ownership together and chooses it; a coin short opens the coin shop; only an owned road
// starts.
struct RoadCase {
    const char* name;
    int road;
    int coinsOverPrice;  // coins in the store minus the road's price
    bool bought;
};

// Which store writes happen inside an all-or-nothing step, and in which step.
class StepRecordingStore : public MemoryStore {
public:
    struct Write {
        std::string key;
        int step;  // the outermost step it belongs to; 0: none
    };
    // Holds integer writes from the start of the store's life, including the values a fixture or
    // test puts in before the menu opens.
    std::vector<Write> writes;
    // Nested steps count as one, since only a begin at depth 0 takes a new number. Begin, begin,
    // write, end, write, end puts both writes in step 1.
    void BeginStep() override {
        if (depth_++ == 0) ++steps_;
    }
    // Must pair with an earlier BeginStep: below zero, the next outermost begin would not be
    // recognised and would get no number of its own.
    void EndStep() override { --depth_; }
    // Notes the write and then passes it on, so reads still return the value. Float writes are not
    // noted.
    void SetInt(std::string_view key, int32_t value) override {
        writes.push_back({std::string(key), depth_ > 0 ? steps_ : 0});
        MemoryStore::SetInt(key, value);
    }
    // Searches from the end, so the latest write of a key counts and not the one that set up the
    // test. 0 means it was written outside a step, -1 that it was not written at all.
    int StepOf(std::string_view key) const {
        for (auto it = writes.rbegin(); it != writes.rend(); ++it)
            if (it->key == key) return it->step;
        return -1;
    }

private:
    // depth_ is how many steps are open now, steps_ how many outermost ones have begun. Numbers
    // start at 1, which leaves 0 free for writes outside a step.
    int depth_ = 0, steps_ = 0;
};

class RoadPurchase : public test::MenuTest, public ::testing::WithParamInterface<RoadCase> {
protected:
    // Static because it runs in the constructor's initializer list, before the fixture object
    // exists.
    static GameOptions Recording() {
        GameOptions options;
        options.store = std::make_unique<StepRecordingStore>();
        return options;
    }
    // The recording store goes in through the options, so the game uses it from the start. Mode 1
    // makes a single NEXT lead from the modes straight to the roads, which OpenRoads relies on.
    RoadPurchase() : MenuTest(Recording()) {
        store().SetInt(keys::kFirstRun, 3);
        store().SetInt(keys::LevelKey(0), 3);
        store().SetInt(keys::kCurrentMode, 1);
    }
    // The cast holds because the constructor handed the game a StepRecordingStore.
    StepRecordingStore& recorded() { return static_cast<StepRecordingStore&>(store()); }
    // Read from the game's content, so the expected coins and price labels follow a change of
    // price.
    int Price(int road) const { return test::GameContent()->menu.environmentPrices[static_cast<size_t>(road)]; }
    EnvSelect* OpenRoads() {
        LoadMenu();
        EXPECT_TRUE(Tap("PlayButton"));
        EXPECT_TRUE(Tap("NextButton"));
        return Find<EnvSelect>();
    }
};

TEST_P(RoadPurchase, ExactlyThePriceBuysAndOneCoinShortOpensTheShop) {
    const RoadCase c = GetParam();
    const int coins = Price(c.road) + c.coinsOverPrice;
    store().SetInt(keys::kCoins, coins);
    EnvSelect* env = OpenRoads();
    const std::string road = std::to_string(c.road);
    EXPECT_TRUE(env->locks[static_cast<size_t>(c.road)]->activeSelf());
    EXPECT_TRUE(Shown("BuyRoad" + road));
    EXPECT_EQ(env->levelPriceTexts[static_cast<size_t>(c.road)]->text, std::to_string(Price(c.road)));
    EXPECT_TRUE(env->levelPriceTexts[static_cast<size_t>(c.road)]->object().activeInHierarchy());
    EXPECT_FALSE(env->levelPriceTexts[0]->object().activeInHierarchy()) << "an owned road shows no price";
    ASSERT_TRUE(Tap("Environment" + road));
    EXPECT_FALSE(env->startButton->interactable) << "a locked road does not start";
    // Called directly because the button is off and a tap would not get through; StartLevel itself
    // must refuse a locked road.
    env->StartLevel();
    Frames(1);
    EXPECT_FALSE(env->Loading->activeSelf());
    EXPECT_NE(store().GetInt(keys::LevelKey(c.road)), 3) << "starting takes nothing for free";

    ASSERT_TRUE(Tap("BuyRoad" + road));
    EXPECT_EQ(Shown("ShopPanel"), !c.bought);
    EXPECT_EQ(store().GetInt(keys::LevelKey(c.road)) == 3, c.bought);
    // A purchase takes exactly the price: 40 coins over it leaves 40, and an exact match leaves 0.
    // One coin short leaves the balance as it was.
    EXPECT_EQ(store().GetInt(keys::kCoins), c.bought ? c.coinsOverPrice : coins);
    // The total on the menu must follow the purchase without the menu being opened again.
    EXPECT_EQ(Find<MainMenu>()->totalCoins->text, std::to_string(store().GetInt(keys::kCoins)));
    EXPECT_EQ(env->locks[static_cast<size_t>(c.road)]->activeSelf(), !c.bought);
    EXPECT_EQ(Shown("BuyRoad" + road), !c.bought);
    EXPECT_EQ(env->levelPriceTexts[static_cast<size_t>(c.road)]->object().activeInHierarchy(), !c.bought)
        << "the price shows until the road is bought";
    EXPECT_EQ(env->startButton->interactable, c.bought);
    if (c.bought) {
        // The coins were also written outside any step when the test set them up. StepOf returns
        // the latest write, so a purchase made outside a step would give 0 here and fail.
        const int step = recorded().StepOf(keys::kCoins);
        EXPECT_GT(step, 0) << "the coins are written in a step";
        EXPECT_EQ(recorded().StepOf(keys::LevelKey(c.road)), step) << "with the road, in the same step";
        EXPECT_EQ(recorded().StepOf(keys::kCurrentLevel), step) << "and its choice";
        EXPECT_EQ(store().GetInt(keys::kCurrentLevel), c.road) << "a road bought is the road chosen";
        ASSERT_TRUE(Tap("StartButton"));
        Seconds(LoadingScreen::kFillSeconds + 0.1);
        EXPECT_EQ(game.activeSceneIndex(), scenes::RideScene(c.road));
    } else {
        // Waits as long as a ride takes to load, so a load started by mistake would have changed
        // the scene by now.
        Seconds(LoadingScreen::kFillSeconds + 0.1);
        EXPECT_EQ(game.activeSceneIndex(), scenes::kMainMenuScene);
    }
}

// The third case comes to 1000 coins only while road 3 costs 7500: 7500 + 1000 - 7500. The others
// hold at any price that keeps the balance from going below zero.
INSTANTIATE_TEST_SUITE_P(Cases, RoadPurchase,
                         ::testing::Values(RoadCase{"NightCityWithExactlyItsPrice", 3, 0, true},
                                           RoadCase{"NightCityOneCoinShort", 3, -1, false},
                                           RoadCase{"NightCityWithAThousandCoins", 3, 1000 - 7500, false},
                                           RoadCase{"TheSecondRoadWithCoinsToSpare", 1, 40, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// A negative balance (a damaged save) buys nothing and is shown as none.
TEST_F(SelectionTest, ANegativeBalanceReadsAsNoCoins) {
    store().SetInt(keys::kCoins, -5000);
    LoadMenu();
    EXPECT_EQ(Find<MainMenu>()->totalCoins->text, "0");
    ASSERT_TRUE(Tap("PlayButton"));
    ASSERT_TRUE(Tap("Mode1"));
    ASSERT_TRUE(Tap("NextButton"));
    ASSERT_TRUE(Tap("BuyRoad1"));
    EXPECT_TRUE(Shown("ShopPanel"));
    EXPECT_NE(store().GetInt(keys::LevelKey(1)), 3);
    // The reward must be the whole balance afterwards, not the reward minus 5000.
    Find<MainMenu>()->GetFreeCoins();
    EXPECT_EQ(store().GetInt(keys::kCoins), MainMenu::kFreeCoinsReward) << "a grant starts from 0";
}

// The free ride's caption says what the ride is: endless, in the traffic every ride has.
TEST_F(SelectionTest, TheFreeRideCaptionPromisesTheTrafficItRidesIn) {
    OpenModes();
    const std::string hint = Object("Mode3")->Find("Hint")->GetComponent<Label>()->text;
    EXPECT_NE(hint.find("traffic"), std::string::npos) << hint;
    EXPECT_EQ(hint.find("to yourself"), std::string::npos) << hint;
    ASSERT_TRUE(Tap("Mode3"));
    ASSERT_TRUE(Tap("NextButton"));
    ASSERT_TRUE(Tap("StartButton"));
    Seconds(LoadingScreen::kFillSeconds + 0.1);
    ASSERT_EQ(game.activeSceneIndex(), scenes::RideScene(0));
    // Gives the traffic time to appear before the cars are counted.
    Seconds(20);
    std::vector<SceneObject*> cars;
    game.FindAllWithTag("Traffic Car", cars);
    // Tagged cars that are not active are left out, so only those really on the road count toward
    // the three.
    const auto driving = std::count_if(cars.begin(), cars.end(), [](const SceneObject* car) {
        return car->activeInHierarchy();
    });
    EXPECT_GE(driving, 3);
}

class StoredOutOfRange : public SelectionTest, public ::testing::WithParamInterface<int> {};

// Stored values past the lists never crash a panel; each highlights its nearest entry and the
// store keeps what it had until the player taps.
TEST_P(StoredOutOfRange, PanelsClampWhereTheyIndex) {
    const int v = GetParam();
    // All four keys get the same value, so each panel has to bring it into the range of its own
    // list.
    for (auto key : {keys::kCurrentMode, keys::kUnlockedStage, keys::kSelectedStage, keys::kCurrentLevel})
        store().SetInt(key, v);
    // Every road is made owned, so that no lock stops StartLevel at the end.
    for (int i = 0; i < static_cast<int>(test::GameContent()->environments.size()); ++i)
        store().SetInt(keys::LevelKey(i), 3);
    ModeSelection* modes = OpenModes();
    // The last mode is 3, so 10 and 57 both highlight 3, and -1 highlights 0.
    EXPECT_EQ(Highlighted(modes->selectionIcons), v < 0 ? 0 : 3);
    MainMenu* menu = Find<MainMenu>();
    // Shown through SetTrue rather than NEXT, because NEXT picks the stages or the roads by the
    // mode, and both lists must be tested for each value.
    menu->SetTrue(game.FindByName("ModePanel")->parent()->Find("StagePanel"));
    Frames(1);
    levelSelection* stages = Find<levelSelection>();
    EXPECT_EQ(Highlighted(stages->selectionIcons), v < 0 ? 0 : 9);
    // -1 locks every stage after the first; 10 and 57 open all ten.
    for (int i = 1; i < 10; ++i) EXPECT_EQ(IconShown(stages->locks, i), v < 0) << i;
    menu->SetTrue(game.FindByName("ModePanel")->parent()->Find("EnvironmentPanel"));
    Frames(1);
    EnvSelect* env = Find<EnvSelect>();
    EXPECT_EQ(Highlighted(env->selectionIcons), v < 0 ? 0 : static_cast<int>(env->locks.size()) - 1);
    // Compared before StartLevel, which writes the current level.
    for (auto key : {keys::kCurrentMode, keys::kUnlockedStage, keys::kSelectedStage, keys::kCurrentLevel})
        EXPECT_EQ(store().GetInt(key), v) << key;
    env->StartLevel();  // rides the nearest road and stores that one
    // Road scenes follow two others, so the scene number is the road plus 2.
    EXPECT_EQ(env->Loading->GetComponent<LoadingScreen>()->sceneNum, 2 + env->currentID);
    EXPECT_EQ(store().GetInt(keys::kCurrentLevel), env->currentID);
}

// One below the first index, one past the last of the ten stages, and one far beyond the lists.
INSTANTIATE_TEST_SUITE_P(Values, StoredOutOfRange, ::testing::Values(-1, 10, 57));

TEST_F(SelectionTest, StartingEnvironmentTwoLoadsSceneFourAfterTheBar) {
    store().SetInt(keys::kCurrentMode, 1);
    store().SetInt(keys::LevelKey(2), 3);
    OpenModes();
    ASSERT_TRUE(Tap("NextButton"));
    EnvSelect* env = Find<EnvSelect>();
    EXPECT_FALSE(IconShown(env->locks, 2));
    EXPECT_FALSE(IconShown(env->locks, 0));
    EXPECT_TRUE(IconShown(env->locks, 1));
    EXPECT_EQ(env->levelPriceTexts[1]->text, std::to_string(test::GameContent()->menu.environmentPrices[1]));
    ASSERT_TRUE(Tap("Environment2"));
    EXPECT_EQ(store().GetInt(keys::kCurrentLevel), 2);
    ASSERT_TRUE(Tap("StartButton"));
    EXPECT_EQ(store().GetInt(keys::LevelKey(2)), 3);
    EXPECT_EQ(store().GetInt(keys::kCurrentLevel), 2);
    EXPECT_EQ(env->Loading->GetComponent<LoadingScreen>()->sceneNum, 4);
    // Stops 0.2 seconds before the bar is full, where the menu must still be active; the 0.3 that
    // follow end 0.1 past it.
    Seconds(LoadingScreen::kFillSeconds - 0.2);
    EXPECT_EQ(game.activeSceneIndex(), scenes::kMainMenuScene);
    Seconds(0.3);
    EXPECT_EQ(game.activeSceneIndex(), 4);
}

struct BackCase {
    int mode;
    bool stagesShown;
};

class EnvironmentBack : public SelectionTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(EnvironmentBack, ShowsTheModesAndInCareerTheStages) {
    const BackCase c = GetParam();
    store().SetInt(keys::kCurrentMode, 2);  // straight to the roads
    OpenModes();
    ASSERT_TRUE(Tap("NextButton"));
    // The mode is changed after the road list has opened, so BackBTN has to decide by the mode
    // stored when it is pressed.
    store().SetInt(keys::kCurrentMode, c.mode);
    Find<EnvSelect>()->BackBTN();
    Frames(1);
    EXPECT_TRUE(Shown("ModePanel"));
    EXPECT_EQ(Shown("StagePanel"), c.stagesShown);
    EXPECT_TRUE(Shown("EnvironmentPanel")) << "the list does not hide itself";
    ASSERT_TRUE(Tap("BackButton")) << "the scene's Back button also hides the list";
}

INSTANTIATE_TEST_SUITE_P(Modes, EnvironmentBack, ::testing::Values(BackCase{0, true}, BackCase{1, false}));

TEST_F(SelectionTest, BackKeyClosesTheTopPanelThenAsksToQuit) {
    OpenModes();
    ASSERT_TRUE(Tap("NextButton"));  // stages
    ASSERT_TRUE(Tap("NextButton"));  // roads
    MenuBackKey* back = Find<MenuBackKey>();
    // No mode is stored, so this is the career, and its stage list lies between the roads and the
    // modes.
    const char* expected[] = {"StagePanel", "ModePanel", "MainPanel", "QuitPanel"};
    for (const char* panel : expected) {
        back->Back();
        Frames(1);
        EXPECT_TRUE(Shown(panel)) << panel;
    }
    back->Back();
    Frames(1);
    EXPECT_FALSE(Shown("QuitPanel")) << "back on the quit question stays";
    EXPECT_FALSE(device().quitRequested);
}

TEST(NewSelectionAITest, OnlyOpenLevelsPlayAndTheHighlightedOneLoads) {
    Game game;
    // Level 0 loads scene 1, so scene 0 serves only as the place the test starts from.
    for (int i = 0; i < 4; ++i) game.RegisterScene("S" + std::to_string(i), [](Game&) {});
    std::vector<Ref<Button>> buttons;
    ObjectList locks, icons;
    SceneObject* root = game.CreateObject("List");
    // Buttons, locks and icons are parallel lists: one index means the same level in all three.
    for (int i = 0; i < 3; ++i) {
        buttons.emplace_back(game.CreateObject("Level" + std::to_string(i), root)->AddComponent<Button>());
        locks.emplace_back(game.CreateObject("Lock", root));
        icons.emplace_back(game.CreateObject("Icon", root));
    }
    Button* select = game.CreateObject("Select", root)->AddComponent<Button>();
    root->AddComponent<newSelectionAI>([&](newSelectionAI& n) {
        n.levelButtons = buttons;
        n.lockIcons = locks;
        n.selectionIcons = icons;
        n.selectButton = select;
    });
    game.Frame(1.0 / 60);
    // Nothing is stored, so only level 0 is open, and no icon is lit until a level is clicked.
    EXPECT_FALSE(locks[0]->activeSelf());
    EXPECT_TRUE(locks[1]->activeSelf());
    EXPECT_FALSE(icons[0]->activeSelf());
    EXPECT_FALSE(select->interactable);
    // A locked level can still be clicked and highlighted; what stays off is the button that would
    // load it.
    ASSERT_TRUE(buttons[2]->Click());
    EXPECT_TRUE(icons[2]->activeSelf());
    EXPECT_FALSE(select->interactable);
    ASSERT_TRUE(buttons[0]->Click());
    EXPECT_FALSE(icons[2]->activeSelf());
    ASSERT_TRUE(select->Click());
    // The scene change asked for by the click is complete after this frame.
    game.Frame(1.0 / 60);
    EXPECT_EQ(game.activeSceneIndex(), 1);
}

}  // namespace
}  // namespace ls
