// The scripted player in the window: taps, Esc through SDL's event queue, screenshots.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "desktop/desktop_harness.h"
#include "platform/sdl/desktop_ride.h"
#include "support/temp_dir.h"

namespace ls::test {
namespace {

// Launches the desktop program twice, each time on a script written just before, and judges it by
// exit status, its two streams and the screenshot on disk. The first run must get through its
// whole script and return 0. The second keeps the same data folder but gets a script whose only
// expectation fails, so it must return 1 and name the script line.
TEST(DesktopScriptTest, PlaysTheMenuAndTakesAScreenshot) {
    std::string displayError;
    if (!EnsureDisplay(displayError)) GTEST_SKIP() << displayError;
    TempDir dir;
    const auto script = dir.path() / "menu.txt";
    const auto shot = dir.path() / "menu.png";
    std::ofstream(script) << "tap ACCEPT\nwait 4.1\nexpect scene MainMenu\nscreenshot " << shot.string()
                          << "\nkey Escape\ntap STAY\nexpect scene 1\n";
    std::vector<std::string> args = {"--script", script.string(), "--no-audio", "--msaa", "0",
                                     "--shadow-map", "0", "--width", "640", "--height", "360", "--report", "-"};
    std::ostringstream out, err;
    const int status = desktop::LaunchDesktop(args, dir.path() / "data", out, err);
    EXPECT_EQ(status, 0) << err.str();
    EXPECT_TRUE(std::filesystem::exists(shot));
    EXPECT_NE(out.str().find("\"scene\":\"MainMenu\""), std::string::npos) << out.str();

    // Opening the file again empties it, and the temporary stream closes as the statement ends, so
    // the next launch reads just this line.
    std::ofstream(script) << "expect scene MainMenu\n";
    std::ostringstream out2, err2;
    std::vector<std::string> again = {"--script", script.string(), "--no-audio", "--msaa", "0"};
    EXPECT_EQ(desktop::LaunchDesktop(again, dir.path() / "data", out2, err2), 1);
    EXPECT_NE(err2.str().find("line 1: expected scene MainMenu, found StartScreen"), std::string::npos) << err2.str();
}

}  // namespace
}  // namespace ls::test
