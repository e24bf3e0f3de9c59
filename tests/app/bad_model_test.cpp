// A damaged model stops the game at the load of the scene that shows it, with the file and what
// is wrong with it, and before any ride starts; a model no scene has shown yet stops nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/command_line.h"
#include "app/headless_ride.h"
#include "support/damaged_models.h"
#include "support/game_content.h"
#include "support/temp_dir.h"

namespace ls::app {
namespace {

constexpr const char* kToTheMenu = "tap ACCEPT\nwait 4.1\n";
constexpr const char* kToTheRide =
    "tap ACCEPT\nwait 4.1\ntap PLAY\ntap Mode1\ntap NEXT\ntap Environment0\n"
    "tap START\nwait 4.1\nexpect scene 2\n";

struct BadModelCase {
    const char* damaged;
    std::string script;  // empty: the endless ride straight from the command line
    bool stops;          // with status 1 and the file named
};

class BadModelTest : public ::testing::TestWithParam<BadModelCase> {};

TEST_P(BadModelTest, StopsTheGameAtTheLoadThatReadsIt) {
    const BadModelCase& c = GetParam();
    test::TempDir dir;
    test::CopyModelsWithOneCut(dir.path() / "models", c.damaged);
    test::SharedModelsFrom models(dir.path() / "models");
    const auto report = dir.path() / "report.json";
    std::vector<std::string> args = {"--headless", "--data-dir", (dir.path() / "data").string(),
                                     "--report", report.string()};
    if (c.script.empty()) {
        args.insert(args.end(), {"--mode", "1", "--seconds", "2"});
    } else {
        std::ofstream(dir.path() / "session.txt") << c.script;
        args.insert(args.end(), {"--script", (dir.path() / "session.txt").string()});
    }
    std::ostringstream out, err;
    const int status = RunCommandLine(args, out, err);
    const std::string named = std::string("models/") + c.damaged + ".glb: ";
    if (!c.stops) {
        EXPECT_EQ(status, 0) << err.str();
        EXPECT_EQ(err.str().find(named), std::string::npos) << err.str();
        return;
    }
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.str().find("lanesplit: "), std::string::npos) << err.str();
    EXPECT_NE(err.str().find(named), std::string::npos) << err.str();
    EXPECT_FALSE(std::filesystem::exists(report)) << "no ride was reported";
}

INSTANTIATE_TEST_SUITE_P(
    Models, BadModelTest,
    ::testing::Values(
        // The menu's stand shows the rider on bike 0; bike 1 is read when the garage shows it.
        BadModelCase{"rider", kToTheMenu, true},
        BadModelCase{"bike_naked", std::string(kToTheMenu) + "tap GARAGE\nexpect scene MainMenu\n",
                     false},
        BadModelCase{"bike_naked", std::string(kToTheMenu) + "tap GARAGE\ntap Nextbtn\n", true},
        // The ride reads its traffic and its road's props as it loads, before the countdown.
        BadModelCase{"car_sedan", kToTheRide, true}, BadModelCase{"car_sedan", "", true},
        BadModelCase{"lamp", "", true}, BadModelCase{"bike_tourer", kToTheRide, false}),
    [](const ::testing::TestParamInfo<BadModelCase>& p) {
        return std::string(p.param.damaged) + (p.param.script.empty() ? "_ride" : "_script") +
               std::to_string(p.index);
    });

// Every model a ride shows is read as its scene loads: on every road, one-way and two-way, none
// is read once the ride runs, so a damaged one can never stop a ride half-way.
TEST(ModelReads, NoModelIsReadOnceARideRuns) {
    test::SharedModelsFrom fresh(ModelsDir());  // nothing decoded yet
    const auto content = test::GameContent();
    for (int env = 0; env < static_cast<int>(content->environments.size()); ++env)
        for (const bool twoWay : {false, true}) {
            SCOPED_TRACE("road " + std::to_string(env) + (twoWay ? " two-way" : " one-way"));
            RideOptions options;
            options.env = env;
            options.mode = 1;
            options.seconds = 40;
            options.autopilot = true;
            options.twoWay = twoWay;
            HeadlessRide ride(options, content);
            const size_t loaded = ModelLibrary::Shared().decodedCount();
            EXPECT_GT(loaded, 2u);
            ride.Run();
            EXPECT_EQ(ModelLibrary::Shared().decodedCount(), loaded);
            ModelLibrary::Shared().SetFolder(ModelsDir());  // the next road reads its own afresh
        }
}

}  // namespace
}  // namespace ls::app
