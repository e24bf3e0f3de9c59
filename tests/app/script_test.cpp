// The scripted player headless: a whole session from launch to a ride and back, and what a
// bad script, a missing button and a failed expectation report.
#include "play/script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/command_line.h"
#include "core/log.h"
#include "core/sqlite_store.h"
#include "support/game_content.h"
#include "support/temp_dir.h"

namespace ls::app {
namespace {

// What one run leaves behind: its exit status and both output streams. In these tests 0 is a
// script that ran through, 1 an expectation not met, 2 a script or choice of options that is
// refused, and 3 a button that cannot be tapped.
struct Session {
    int status;
    std::string out, err;
};

class ScriptTest : public ::testing::Test {
protected:
    // Runs the command line inside the test process. The data folder is the same for each call
    // within a test, so a second Play carries on from the save of the first unless the test
    // deletes that folder.
    Session Play(const std::string& script, std::vector<std::string> extra = {}) {
        const auto file = dir.path() / "session.txt";
        // The unnamed stream closes at the end of this statement, so the script is flushed to disk
        // before the run opens it.
        std::ofstream(file) << script;
        std::vector<std::string> args = {"--headless", "--script", file.string(), "--data-dir",
                                         (dir.path() / "data").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        std::ostringstream out, err;
        const int status = RunCommandLine(args, out, err);
        return {status, out.str(), err.str()};
    }
    // Reads the save directly, so a value found here has reached the disk and not just the report.
    // Call it after Play, when the run is over.
    int StoredInt(const std::string& key) {
        Log log;
        auto store = SqliteStore::Open(dir.path() / "data", log);
        return store->GetInt(key);
    }
    // GoogleTest builds a new fixture for each test and each parameter, so every one begins with
    // an empty folder and meets the consent screen first.
    test::TempDir dir;
};

// From a fresh data folder: consent, the menu, a bike bought, the endless mode on road 1, a
// ride with the autopilot, a crash, and back to the menu with the ride's coins.
TEST_F(ScriptTest, AWholeSessionFromLaunchToARideAndBack) {
    const auto& content = *test::GameContent();
    const int start = content.menu.startingScore;
    const int price = content.bikes.bikes[1].price;
    ASSERT_LE(price, start) << "the first bike must be affordable with the first-run coins";
    const std::string coinsAfterBuying = std::to_string(start - price);
    const Session run = Play("expect scene StartScreen\n"
                         "tap ACCEPT\n"
                         "wait 4.1\n"
                         "expect scene MainMenu\n"
                         "expect text Coins " + std::to_string(start) + "\n"
                         "tap GARAGE\n"
                         "tap Nextbtn\n"
                         "tap BUY\n"
                         "expect store Bike1 3\n"
                         "expect store CurrentBike 1\n"
                         "expect text Coins " + coinsAfterBuying + "\n"
                         "tap BackButton\n"
                         "tap PLAY\n"
                         "tap Mode1\n"
                         "tap NEXT\n"
                         "tap Environment0\n"
                         "tap START\n"
                         "wait 4.1\n"
                         "expect scene 2\n"
                         "# the ride's first ad comes after its 2 s panel; the ride waits under it\n"
                         "wait 2.1\n"
                         "tap TestAdClose\n"
                         "autopilot on\n"
                         "wait 40\n"
                         "autopilot off\n"
                         "hold Left 8\n"
                         "wait 5\n"
                         "tap TestAdClose\n"
                         "tap Menu\n"
                         "wait 4.1\n"
                         "expect scene MainMenu\n",
                         {"--report", "-", "--ads", "cap=0"});  // an ad at every seam
    ASSERT_EQ(run.status, 0) << run.err;
    // The report goes to standard output because of "--report -". The parser takes the whole
    // stream as one document, so any other text printed there would fail the test.
    const nlohmann::json report = nlohmann::json::parse(run.out);
    EXPECT_EQ(report["scene"], "MainMenu");
    // The session is back in the menu by now, yet the report must still carry the ride. Checking
    // for an object first keeps the keyed reads below from running on a null.
    ASSERT_TRUE(report["ride"].is_object());
    EXPECT_EQ(report["ride"]["result"], "failed");
    EXPECT_TRUE(report["ride"]["crashed"]);
    const int passes = report["ride"]["passes"];
    EXPECT_GT(passes, 0) << "the autopilot rides close past cars";
    // Each pass's own coins, and what its combos and fast passes paid on top.
    const int bonus = report["ride"]["bonus_coins"];
    EXPECT_GE(bonus, 0);
    // With made-up numbers: 1000 coins at the start, a bike for 600, 4 passes at 10 each and a
    // bonus of 15 must leave 1000 - 600 + 40 + 15 = 455.
    const int coins = start - price + passes * content.traffic.awardedScore + bonus;
    EXPECT_EQ(report["coins"], coins);
    EXPECT_EQ(StoredInt("Coins"), coins);
    // The menu's label shows them too.
    const Session check = Play("wait 4.1\nexpect scene MainMenu\nexpect text Coins " + std::to_string(coins) + "\n");
    // This second run taps no ACCEPT: the consent was saved by the first, so waiting alone must
    // lead to the menu.
    EXPECT_EQ(check.status, 0) << check.err;
}

// One bad script, the exit status it must give and a piece of the message it must print.
struct Failing {
    const char* script;
    int status;
    const char* message;
    // Defaulted and last, so that a case can stop after its message; the option is passed to the
    // run either way.
    const char* ads = "";  // --ads
};

class FailingScript : public ScriptTest, public ::testing::WithParamInterface<Failing> {};

TEST_P(FailingScript, ExitsWithItsStatusAndNamesTheLine) {
    const Failing f = GetParam();
    const Session run = Play(f.script, {"--ads", f.ads});
    EXPECT_EQ(run.status, f.status);
    // A substring is enough, so a case may cut its message short where the rest is not fixed, as
    // the one ending in "found '" does.
    EXPECT_NE(run.err.find(f.message), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailingScript,
    ::testing::Values(
        Failing{"tap NoSuchButton\n", 3,
                "line 1: no shown, clickable button named or captioned 'NoSuchButton'"},
        // The menu's buttons are not there before the menu loads.
        Failing{"# comment\n\ntap PLAY\n", 3, "line 3: no shown, clickable button"},
        Failing{"expect scene MainMenu\n", 1,
                "line 1: expected scene MainMenu, found StartScreen (0)"},
        Failing{"tap ACCEPT\nexpect store GDRP 3\n", 1, "line 2: expected GDRP = 3, found 1"},
        Failing{"tap ACCEPT\nwait 4.1\nexpect text Coins 5\n", 1,
                "line 3: expected text '5' in Coins, found '"},
        Failing{"wait soon\n", 2, "line 1: 'soon' is not a number of seconds"},
        Failing{"key Tab\n", 2, "line 1: 'Tab' is not a key of the desktop map"},
        Failing{"fly away\n", 2, "line 1: unknown command 'fly'"},
        Failing{"screenshot shot.png\n", 2, "line 1: screenshot shot.png: there is no window"},
        Failing{"lose-context\n", 2, "line 1: lose-context: there is no GL context to lose"},
        Failing{"lose-context now\n", 2, "line 1: lose-context takes nothing"},
        Failing{"background\n", 2, "line 1: background needs seconds"},
        Failing{"background -1\n", 2, "line 1: '-1' is not a number of seconds"},
        Failing{"tilt 1.5\n", 2, "line 1: tilt needs a number of g from -1 to 1"},
        Failing{"tilt left\n", 2, "line 1: tilt needs a number of g from -1 to 1"},
        // The ride's first ad (with no frequency cap) covers its pause button until the player
        // closes the ad.
        Failing{"tap ACCEPT\nwait 4.1\ntap PLAY\ntap Mode1\ntap NEXT\ntap Environment0\ntap "
                "START\nwait 4.1\n"
                "wait 2.1\ntap PauseButton\n",
                3,
                "line 10: 'TestAdInterstitial' covers the game: nothing beneath it can be tapped",
                "cap=0"}));

// The expect after quit is there to be left unrun, so status 0 needs the script to stop at quit.
// Both spellings of the key, Escape and Esc, are accepted.
TEST_F(ScriptTest, EscClosesTheTopPanelAndQuitEndsTheScript) {
    const Session run = Play("tap ACCEPT\nwait 4.1\ntap SETTINGS\nkey Escape\nexpect scene MainMenu\n"
                         "tap PLAY\nkey Escape\nexpect text Coins 1000\nkey Esc\ntap QUIT\nquit\nexpect scene 4\n",
                         {"--report", "-"});
    EXPECT_EQ(run.status, 0) << run.err;
}

// Headless, as in the window: a ride sent to the background comes back paused where it was.
TEST_F(ScriptTest, ARideSentToTheBackgroundComesBackPausedWhereItWas) {
    // The Resume label proves that the pause panel is up after the return. Quitting right there
    // leaves the ride unfinished, with its distance so far in the report.
    const Session run = Play(
        "tap ACCEPT\nwait 4.1\ntap PLAY\ntap Mode1\ntap NEXT\ntap Environment0\ntap START\n"
        "wait 4.1\nexpect scene 2\nwait 6\nbackground 0.2\nwait 3\nexpect text Resume RESUME\n"
        "quit\n",
        {"--report", "-", "--ads", "offline"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto paused = nlohmann::json::parse(run.out);
    std::filesystem::remove_all(dir.path() / "data");  // a first start again, consent and all
    // Three seconds of waiting on the pause panel add nothing to the distance of six seconds.
    const Session longer = Play(
        "tap ACCEPT\nwait 4.1\ntap PLAY\ntap Mode1\ntap NEXT\ntap Environment0\n"
        "tap START\nwait 4.1\nexpect scene 2\nwait 6\nquit\n",
        {"--report", "-", "--ads", "offline"});
    ASSERT_EQ(longer.status, 0) << longer.err;
    const auto riding = nlohmann::json::parse(longer.out);
    // Without this, two rides that never moved would agree on a distance of 0 and pass the
    // comparison below.
    EXPECT_GT(riding["ride"]["distance"].get<double>(), 0);
    // Both rides run 6 seconds after the scene check, so only movement during the background time
    // or the 3 seconds on the panel could push them more than 0.5 apart.
    EXPECT_NEAR(paused["ride"]["distance"].get<double>(), riding["ride"]["distance"].get<double>(),
                0.5);
}

TEST_F(ScriptTest, ScriptAndRideChoicesDoNotMix) {
    // The script itself is valid, so the status 2 comes from giving --env beside it.
    const Session run = Play("quit\n", {"--env", "1"});
    EXPECT_EQ(run.status, 2);
}

// Parses without running anything, to pin down how the rest of a line is cut into arguments.
TEST(ScriptParse, SplitsEachCommandAsItNeeds) {
    std::string error;
    const auto commands = play::ParseScript("tap MORE GAMES\nhold Up 2.5\ndrag -40 10\n"
                                            "expect text Coins 1 000\nexpect store SFXVolume 0.5\n",
                                            error);
    // The result is empty when parsing fails, and then the reads below would have nothing to look
    // at; the parser's reason is in error.
    ASSERT_TRUE(commands) << error;
    ASSERT_EQ(commands->size(), 5u);
    // tap takes the rest of the line as one name, so captions may contain spaces.
    EXPECT_EQ((*commands)[0].args[0], "MORE GAMES");
    EXPECT_EQ((*commands)[1].key, Key::Up);
    EXPECT_DOUBLE_EQ((*commands)[1].seconds, 2.5);
    EXPECT_FLOAT_EQ((*commands)[2].dx, -40);
    // Only the first two words are split off; what follows stays whole, so "1 000" is one argument
    // and not two.
    EXPECT_EQ((*commands)[3].args, (std::vector<std::string>{"text", "Coins", "1 000"}));
    EXPECT_EQ((*commands)[4].args[2], "0.5");
    EXPECT_EQ((*commands)[4].line, 5);
}

}  // namespace
}  // namespace ls::app
