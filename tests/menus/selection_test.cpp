// The mode panel, the career stage list, the environment list and the plain level list.
#include "menus/env_select.h"
#include "menus/level_selection.h"
#include "menus/main_menu.h"
#include "menus/menu_back_key.h"
#include "menus/mode_selection.h"
#include "menus/new_selection_ai.h"
#include "menus/menu_fixture.h"
#include "world/loading_screen.h"

namespace ls {
namespace {

class SelectionTest : public test::MenuTest {
protected:
    void SetUp() override {
        store().SetInt(keys::kFirstRun, 3);
        store().SetInt(keys::LevelKey(0), 3);
    }
    // Opens the menu and goes to the mode panel.
    ModeSelection* OpenModes() {
        LoadMenu();
        EXPECT_TRUE(Tap("PlayButton"));
        return Find<ModeSelection>();
    }
    static bool IconShown(const ObjectList& icons, int i) { return icons[static_cast<size_t>(i)]->activeSelf(); }
    static int Highlighted(const ObjectList& icons) {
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
    for (int i = 1; i < 10; ++i) EXPECT_TRUE(IconShown(stages->locks, i)) << i;
    EXPECT_FALSE(IconShown(stages->locks, 0));
}

TEST_F(SelectionTest, ModeTwoIsStoredAtOnceAndNextSkipsTheStages) {
    ModeSelection* modes = OpenModes();
    ASSERT_TRUE(Tap("Mode2"));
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
    EXPECT_EQ(Highlighted(stages->selectionIcons), 3);
    for (int i = 1; i < 10; ++i) EXPECT_EQ(IconShown(stages->locks, i), i > 3) << i;
    ASSERT_TRUE(Tap("Stage6"));  // stage 5
    EXPECT_EQ(store().GetInt(keys::kSelectedStage), 5);
    EXPECT_EQ(Highlighted(stages->selectionIcons), 5);
    EXPECT_FALSE(stages->Next->interactable);
    EXPECT_FALSE(Tap("NextButton"));
    ASSERT_TRUE(Tap("Stage3"));  // stage 2
    EXPECT_EQ(store().GetInt(keys::kSelectedStage), 2);
    EXPECT_TRUE(stages->Next->interactable);
    ASSERT_TRUE(Tap("NextButton"));
    EXPECT_TRUE(Shown("EnvironmentPanel"));
    EXPECT_FALSE(Shown("StagePanel"));
}

class StoredOutOfRange : public SelectionTest, public ::testing::WithParamInterface<int> {};

// Stored values past the lists never crash a panel; each highlights its nearest entry and the
// store keeps what it had until the player taps.
TEST_P(StoredOutOfRange, PanelsClampWhereTheyIndex) {
    const int v = GetParam();
    for (auto key : {keys::kCurrentMode, keys::kUnlockedStage, keys::kSelectedStage, keys::kCurrentLevel})
        store().SetInt(key, v);
    ModeSelection* modes = OpenModes();
    EXPECT_EQ(Highlighted(modes->selectionIcons), v < 0 ? 0 : 3);
    MainMenu* menu = Find<MainMenu>();
    menu->SetTrue(game.FindByName("ModePanel")->parent()->Find("StagePanel"));
    Frames(1);
    levelSelection* stages = Find<levelSelection>();
    EXPECT_EQ(Highlighted(stages->selectionIcons), v < 0 ? 0 : 9);
    for (int i = 1; i < 10; ++i) EXPECT_EQ(IconShown(stages->locks, i), v < 0) << i;
    menu->SetTrue(game.FindByName("ModePanel")->parent()->Find("EnvironmentPanel"));
    Frames(1);
    EnvSelect* env = Find<EnvSelect>();
    EXPECT_EQ(Highlighted(env->selectionIcons), v < 0 ? 0 : static_cast<int>(env->locks.size()) - 1);
    for (auto key : {keys::kCurrentMode, keys::kUnlockedStage, keys::kSelectedStage, keys::kCurrentLevel})
        EXPECT_EQ(store().GetInt(key), v) << key;
    env->StartLevel();  // rides the nearest road and stores that one
    EXPECT_EQ(env->Loading->GetComponent<LoadingScreen>()->sceneNum, 2 + env->currentID);
    EXPECT_EQ(store().GetInt(keys::kCurrentLevel), env->currentID);
}

INSTANTIATE_TEST_SUITE_P(Values, StoredOutOfRange, ::testing::Values(-1, 10, 57));

TEST_F(SelectionTest, StartingEnvironmentTwoLoadsSceneFourAfterTheBar) {
    store().SetInt(keys::kCurrentMode, 1);
    store().SetInt(keys::LevelKey(2), 1);
    OpenModes();
    ASSERT_TRUE(Tap("NextButton"));
    EnvSelect* env = Find<EnvSelect>();
    EXPECT_TRUE(IconShown(env->locks, 2));
    EXPECT_FALSE(IconShown(env->locks, 0));
    EXPECT_EQ(env->levelPriceTexts[1]->text, std::to_string(test::GameContent()->menu.environmentPrices[1]));
    ASSERT_TRUE(Tap("Environment2"));
    EXPECT_EQ(store().GetInt(keys::kCurrentLevel), 2);
    ASSERT_TRUE(Tap("StartButton"));
    EXPECT_EQ(store().GetInt(keys::LevelKey(2)), 3);
    EXPECT_EQ(store().GetInt(keys::kCurrentLevel), 2);
    EXPECT_EQ(env->Loading->GetComponent<LoadingScreen>()->sceneNum, 4);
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
    for (int i = 0; i < 4; ++i) game.RegisterScene("S" + std::to_string(i), [](Game&) {});
    std::vector<Ref<Button>> buttons;
    ObjectList locks, icons;
    SceneObject* root = game.CreateObject("List");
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
    EXPECT_FALSE(locks[0]->activeSelf());
    EXPECT_TRUE(locks[1]->activeSelf());
    EXPECT_FALSE(icons[0]->activeSelf());
    EXPECT_FALSE(select->interactable);
    ASSERT_TRUE(buttons[2]->Click());
    EXPECT_TRUE(icons[2]->activeSelf());
    EXPECT_FALSE(select->interactable);
    ASSERT_TRUE(buttons[0]->Click());
    EXPECT_FALSE(icons[2]->activeSelf());
    ASSERT_TRUE(select->Click());
    game.Frame(1.0 / 60);
    EXPECT_EQ(game.activeSceneIndex(), 1);
}

}  // namespace
}  // namespace ls
