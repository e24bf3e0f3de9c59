// The start screen: launch volumes, the privacy consent once per install, into the main menu.
#include "menus/start_screen.h"
#include "menus/menu_fixture.h"
#include "world/loading_screen.h"

namespace ls {
namespace {

// Loads the start screen over differently prepared stores and follows it to the consent panel or
// through the loading bar to the main menu. Launch reloads only the scene, so the store lasts
// across launches within a test; stored values must be set before it, since the scene acts on them
// as it opens.
class StartScreenTest : public test::MenuTest {
protected:
    void Launch() {
        game.LoadSceneNow(scenes::kStartScreenScene);
        Frames(1);
    }
};

TEST_F(StartScreenTest, FirstRunAsksForConsentAndAcceptingGoesOnToTheMenu) {
    Launch();
    ASSERT_TRUE(Shown("PrivacyPanel"));
    EXPECT_FALSE(Shown("Loading"));
    Seconds(10);
    EXPECT_EQ(game.activeSceneIndex(), scenes::kStartScreenScene) << "no way on without accepting";
    ASSERT_TRUE(Tap("AcceptButton"));
    EXPECT_EQ(store().GetInt(keys::kGdrp), 1);
    EXPECT_FALSE(Shown("PrivacyPanel"));
    EXPECT_TRUE(Shown("Loading"));
    Seconds(LoadingScreen::kFillSeconds + 0.1);
    EXPECT_EQ(game.activeSceneIndex(), scenes::kMainMenuScene);
}

class Consent : public StartScreenTest, public ::testing::WithParamInterface<int> {};

// Only 1 marks consent: any other stored value asks again.
TEST_P(Consent, OnlyOneSkipsThePanel) {
    store().SetInt(keys::kGdrp, GetParam());
    Launch();
    EXPECT_EQ(Shown("PrivacyPanel"), GetParam() != 1);
    EXPECT_EQ(Shown("Loading"), GetParam() == 1);
    if (GetParam() == 1) {
        Seconds(LoadingScreen::kFillSeconds + 0.1);
        EXPECT_EQ(game.activeSceneIndex(), scenes::kMainMenuScene);
    }
}

// 2 and 3 matter here: a check for any nonzero value would wrongly skip the panel for them.
INSTANTIATE_TEST_SUITE_P(Values, Consent, ::testing::Values(0, 1, 2, 3));

TEST_F(StartScreenTest, VolumesAreFullOnAFirstLaunchAndThePlayersStayAfter) {
    Launch();
    EXPECT_FLOAT_EQ(store().GetFloat(keys::kMusicVolume), 100.0f);
    EXPECT_FLOAT_EQ(store().GetFloat(keys::kSfxVolume), 100.0f);
    // A stored 0 is a choice too: the second launch must tell a muted volume from a missing one
    // and not put it back to 100.
    store().SetFloat(keys::kMusicVolume, 0.4f);
    store().SetFloat(keys::kSfxVolume, 0.0f);
    Launch();
    EXPECT_FLOAT_EQ(store().GetFloat(keys::kMusicVolume), 0.4f);
    EXPECT_FLOAT_EQ(store().GetFloat(keys::kSfxVolume), 0.0f);
}

TEST_F(StartScreenTest, TrackingExampleLoadsTheMenuAtOnce) {
    Launch();
    // Goes on without the loading bar, so a single frame is enough where the accept button needs
    // the whole fill time.
    Find<AppTrackingTransparencyExample>()->LoadScene();
    Frames(1);
    EXPECT_EQ(game.activeSceneIndex(), scenes::kMainMenuScene);
}

}  // namespace
}  // namespace ls
