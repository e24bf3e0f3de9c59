// The real game in its window with a damaged model: it stops at the load that reads the model,
// with the file named and status 1, and closes its window instead of aborting.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "desktop/desktop_harness.h"
#include "desktop/game_process.h"
#include "support/damaged_models.h"
#include "support/temp_dir.h"

namespace ls::test {
namespace {

struct WindowCase {
    const char* name;
    const char* damaged;
    const char* script;  // empty: the endless ride straight from the command line
};

class BadModelWindowTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(BadModelWindowTest, StopsTheGameWithTheFileNamed) {
    std::string displayError;
    if (!EnsureDisplay(displayError)) GTEST_SKIP() << displayError;
    const WindowCase& c = GetParam();
    TempDir dir;
    const auto models = dir.path() / "models";
    CopyModelsWithOneCut(models, c.damaged);
    const auto script = dir.path() / "session.txt";
    const auto log = dir.path() / "log.txt";
    std::ofstream(script) << c.script;
    const std::string data = (dir.path() / "data").string();
    const bool scripted = *c.script != '\0';
    const pid_t child = StartGameProcess(
        log, {scripted ? "--script" : "--mode", scripted ? script.string() : "1", "--data-dir", data},
        {{"LANESPLIT_MODELS_DIR", models.string()}});
    ASSERT_GE(child, 0);
    int status = 0;
    const bool exited = AwaitGameExit(child, status);
    const std::string text = ReadWholeFile(log);
    ASSERT_TRUE(exited) << "the game went on:\n" << text;
    ASSERT_TRUE(WIFEXITED(status)) << "the game did not end by itself:\n" << text;
    EXPECT_EQ(WEXITSTATUS(status), 1) << text;
    EXPECT_NE(
        text.find(std::string("lanesplit: bad content: models/") + c.damaged + ".glb: "),
        std::string::npos)
        << text;
}

INSTANTIATE_TEST_SUITE_P(
    Loads, BadModelWindowTest,
    ::testing::Values(WindowCase{"GarageBike", "bike_naked",
                                 "tap ACCEPT\nwait 4.1\ntap GARAGE\ntap Nextbtn\nwait 10\n"},
                      WindowCase{"RideTraffic", "car_sedan", ""}),
    [](const ::testing::TestParamInfo<WindowCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace ls::test
