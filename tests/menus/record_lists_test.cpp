// The lists show what the saved game keeps: each stage card its goal, completion mark and
// record, greyed while locked, with the reason NEXT is off under the list; each road its record
// in the chosen mode, as it stands whenever the list shows.
#include "core/keys.h"
#include "core/ui.h"
#include "menus/level_selection.h"
#include "menus/menu_fixture.h"
#include "menus/road_records.h"
#include "menus/stage_cards.h"

namespace ls {
namespace record_lists_test {

class RecordListsTest : public test::MenuTest {
  protected:
    void SetUp() override {
        store().SetInt(keys::kFirstRun, 3);
        store().SetInt(keys::LevelKey(0), 3);
    }
    std::string Text(SceneObject* under, const char* name) {
        SceneObject* o = under ? under->Find(name) : nullptr;
        const Label* l = o ? o->GetComponent<Label>() : nullptr;
        return l ? l->text : "(none)";
    }
    bool ShownUnder(SceneObject* under, const char* name) {
        SceneObject* o = under ? under->Find(name) : nullptr;
        return o && o->activeInHierarchy();
    }
};

TEST_F(RecordListsTest, StageCardsShowGoalCompletionRecordAndLock) {
    store().SetInt(keys::kUnlockedStage, 2);  // stages 0 and 1 completed, 2 open
    store().SetFloat(keys::BestStageTimeKey(0), 21.649f);
    store().SetInt(keys::BestStageCoinsKey(0), 315);
    LoadMenu();
    ASSERT_TRUE(Tap("PlayButton"));
    ASSERT_TRUE(Tap("NextButton"));  // career: the stage list
    const StageCards* cards = Find<StageCards>();
    struct Expect {
        int stage;
        const char* goal;
        bool done, locked;
        const char* coins;
        const char* time;
    };
    const Expect expected[] = {
        {0, "1.5 KM IN 60 S", true, false, "315", "0:21.64"},
        {1, "5 PASSES IN 60 S", true, false, "0", "-:--"},  // done before records were kept
        {2, "3 GATES IN 75 S", false, false, nullptr, nullptr},
        {3, "8 PASSES BY 3 KM", false, true, nullptr,
         nullptr},  // the distance comes long before its time
        {8, "6 KM IN 115 S", false, true, nullptr, nullptr},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE("stage " + std::to_string(e.stage));
        SceneObject* card = Object("Stage" + std::to_string(e.stage + 1));
        EXPECT_EQ(Text(card, "Goal"), e.goal);
        EXPECT_EQ(ShownUnder(card, "Done"), e.done);
        EXPECT_EQ(ShownUnder(card, "Lock"), e.locked);
        EXPECT_EQ(ShownUnder(card, "Record"), e.coins != nullptr);
        if (e.coins) {
            EXPECT_EQ(Text(card, "Record/Coins"), e.coins);
            EXPECT_EQ(Text(card, "Record/Time"), e.time);
        }
        const Image* face = card->GetComponent<Image>();
        EXPECT_EQ(face->tint.r, e.locked ? cards->lockedFace.r : cards->openFace.r)
            << "a locked card looks locked";
    }
    // The reason NEXT is off, and none once an open stage is tapped.
    const levelSelection* list = Find<levelSelection>();
    ASSERT_TRUE(Tap("Stage6"));
    EXPECT_FALSE(list->Next->interactable);
    EXPECT_EQ(list->nextHint->text, "Stage 6 is locked: complete stages 3 to 5 first");
    ASSERT_TRUE(Tap("Stage4"));
    EXPECT_EQ(list->nextHint->text, "Stage 4 is locked: complete stage 3 first");
    ASSERT_TRUE(Tap("Stage3"));
    EXPECT_TRUE(list->Next->interactable);
    EXPECT_EQ(list->nextHint->text, "");
}

TEST_F(RecordListsTest, TheRoadListShowsEachRoadsRecordOfTheChosenMode) {
    store().SetInt(keys::LevelKey(1), 3);
    store().SetFloat(keys::BestDistanceKey(0), 4113.8f);
    store().SetInt(keys::BestPassesKey(0), 7);
    store().SetFloat(keys::BestTrialDistanceKey(1), 2540.2f);
    LoadMenu();
    ASSERT_TRUE(Tap("PlayButton"));
    struct Expect {
        const char* mode;
        const char* road0;
        const char* passes0;
        const char* road1;
    };
    const Expect expected[] = {
        {"Mode1", "4.11 KM", "7 PASSES", ""},
        {"Mode2", "", "", "2.54 KM"},
        {"Mode3", "4.11 KM", "7 PASSES", ""},  // the free ride is endless too
        {"Mode0", "", "", ""},                 // a stage's records are on its card
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.mode);
        ASSERT_TRUE(Tap(e.mode));
        ASSERT_TRUE(Tap("NextButton"));
        if (Shown("StagePanel")) {
            ASSERT_TRUE(Tap("NextButton"));
        }
        ASSERT_TRUE(Shown("EnvironmentPanel"));
        EXPECT_EQ(Text(Object("Environment0"), "Best"), e.road0);
        EXPECT_EQ(Text(Object("Environment0"), "BestPasses"), e.passes0);
        EXPECT_EQ(Text(Object("Environment1"), "Best"), e.road1);
        EXPECT_EQ(Text(Object("Environment0"), "BestCaption"), *e.road0 ? "BEST" : "");
        ASSERT_TRUE(Tap("BackButton"));
        if (Shown("StagePanel")) {
            ASSERT_TRUE(Tap("BackButton"));
        }
    }
}

}  // namespace record_lists_test
}  // namespace ls
