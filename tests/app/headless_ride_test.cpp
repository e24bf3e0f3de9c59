// `lanesplit --headless` rides: options, the saved game it sets up, how rides end, and
// reports that repeat.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/command_line.h"
#include "app/headless_ride.h"
#include "core/game.h"
#include "core/keys.h"
#include "core/log.h"
#include "core/sqlite_store.h"
#include "ride/bike_controller.h"
#include "ride/input_system.h"
#include "ride/game_manager.h"
#include "support/test_disk.h"
#include "support/temp_dir.h"
#include "support/game_content.h"

namespace ls::app {
namespace {

namespace fs = std::filesystem;

// Drives the headless command line inside the test process and checks exit status, output streams,
// reports and saved games. Most tests go through a helper that runs the argument list against
// string streams, then judge the captured text. Those that need to watch or steer a ride frame by
// frame build a HeadlessRide and step it themselves, reading the game's global instances between
// steps. The later tests open the save with a store of their own. A save admits one game at a
// time, so they close one holder before the next opens it, except where the refusal itself is
// under test.
struct Outcome {
    // 0 for a ride that ran, 1 where the save or the report could not be written, 2 for refused
    // options or a data folder that is in use.
    int status;
    std::string out, err;
    // Parses stdout afresh on each call and throws if it is empty, as it is after a refused
    // command or with --report, so check the status first or read the report file instead.
    nlohmann::json report() const { return nlohmann::json::parse(out); }
};

// The arguments start after the program's name. The streams are read only once the command has
// returned, so both hold its whole output.
Outcome Lanesplit(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = RunCommandLine(args, out, err);
    return {status, out.str(), err.str()};
}

using test::GameContent;

TEST(HeadlessRide, BadOptionsExitWithUsageStatus) {
    // Values out of range, a word where a number belongs, options missing their value, a ride
    // option combined with --frames, and an unknown flag.
    const std::vector<std::vector<std::string>> bad = {
        {"--headless", "--env", "99"},      {"--headless", "--env", "-1"},   {"--headless", "--mode", "4"},
        {"--headless", "--stage", "10"},    {"--headless", "--bike", "5"},   {"--headless", "--seconds", "0"},
        {"--headless", "--seconds", "soon"}, {"--headless", "--fps", "2"},   {"--headless", "--seed", "-3"},
        {"--headless", "--report"},          {"--headless", "--mode"},       {"--headless", "--bike", "1", "--frames", "5"},
        {"--headless", "--autopilot", "--turbo"}};
    for (const auto& args : bad) {
        const Outcome run = Lanesplit(args);
        std::string line;
        // Joined into one line so that a failure names the row that caused it.
        for (const auto& a : args) line += a + " ";
        EXPECT_EQ(run.status, 2) << line;
        EXPECT_FALSE(run.err.empty()) << line;
        // Nothing may reach stdout on a refusal, since a caller would take it for a report.
        EXPECT_TRUE(run.out.empty()) << line;
    }
}

TEST(HeadlessRide, WithoutRideOptionsTheGameStartsAtTheStartScreen) {
    const Outcome run = Lanesplit({"--headless", "--frames", "5"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.report()["frames"], 5);
    EXPECT_EQ(run.report()["scene"], "StartScreen");
}

// Left alone in the time trial, the countdown of 30 from the scene's start runs out about 31 s
// in, and the failed panel follows 1.4 s later.
TEST(HeadlessRide, TimeTrialLeftAloneFailsByTime) {
    const Outcome run = Lanesplit({"--headless", "--mode", "2", "--seconds", "60"});
    // Stops here on failure, because report() would throw on empty output and hide the message in
    // err.
    ASSERT_EQ(run.status, 0) << run.err;
    const auto r = run.report();
    EXPECT_EQ(r["result"], "failed");
    // Reason 0 is running out of time; a crash into the barrier gives 2 in the end panel test
    // below.
    EXPECT_EQ(r["reasons"], nlohmann::json::array({0}));
    EXPECT_EQ(r["crashed"], false);
    // Accepts 31.9 to 32.9 s, far short of the 60 s asked for, so the ride ended by itself and not
    // at its limit.
    EXPECT_NEAR(r["sim_seconds"].get<double>(), 31 + 1.4, 0.5);
}

TEST(HeadlessRide, SameOptionsAndSeedGiveTheSameReport) {
    const std::vector<std::string> args = {"--headless", "--mode", "1", "--env", "1", "--seconds", "90",
                                           "--seed", "7", "--autopilot"};
    const Outcome first = Lanesplit(args), second = Lanesplit(args);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, second.out);
    // With no passes the two equal reports would say little about whether traffic repeats.
    EXPECT_GT(first.report()["passes"].get<int>(), 0);
    // Another seed is another ride.
    std::vector<std::string> other = args;
    // Index 8 is the value after --seed; adding an option before it in args moves it.
    other[8] = "8";
    EXPECT_NE(Lanesplit(other).out, first.out);
}

// The report's fields, in order, with the choices as stored and the progress on stderr.
TEST(HeadlessRide, NoTrafficLeavesTheRoadEmpty) {
    play::RideOptions options;
    options.mode = 1;
    options.seconds = 30;
    options.autopilot = true;
    options.noTraffic = true;
    HeadlessRide ride(options, GameContent());
    const RideReport report = ride.Run();
    std::vector<SceneObject*> cars;
    // Searched after the full 30 s, so a car that turned up during the ride and stayed would be
    // found too.
    ride.game().FindAllWithTag("Traffic Car", cars);
    EXPECT_TRUE(cars.empty());
    EXPECT_EQ(report.passes, 0);
    EXPECT_GT(report.speed, 40);  // the bike rides on, the autopilot holding the throttle
}

TEST(HeadlessRide, ReportsTheRideToAFile) {
    test::TempDir dir;
    const std::string file = (dir.path() / "report.json").string();
    const Outcome run = Lanesplit({"--headless", "--mode", "1", "--env", "2", "--bike", "3", "--seconds", "25",
                               "--seed", "4", "--report", file});
    ASSERT_EQ(run.status, 0) << run.err;
    // With --report the JSON goes to the file alone, while progress still goes to stderr.
    EXPECT_TRUE(run.out.empty());
    // A 25 s ride is long enough to pass the progress message at 20 s.
    EXPECT_NE(run.err.find("20 s"), std::string::npos) << run.err;
    // The ordered type keeps the fields as the file has them; plain nlohmann::json would sort them
    // by name and the order could not be checked.
    nlohmann::ordered_json r;
    std::ifstream(file) >> r;
    std::vector<std::string> keys;
    for (const auto& [key, value] : r.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"result", "reasons", "mode", "stage", "env", "bike", "seed",
                                              "sim_seconds", "frames", "distance", "top_speed", "speed",
                                              "passes", "best_combo", "checkpoints", "coins_start", "coins_end",
                                              "crashed", "best", "new_best", "ghost", "oncoming_passes",
                                              "opposite_lane_seconds", "saved"}));
    // The time ran out before the ride ended, which is reported as running and still exits with 0.
    EXPECT_EQ(r["result"], "running");
    EXPECT_TRUE(r["saved"].is_null());  // a trial ride has no saved game
    EXPECT_EQ(r["mode"], 1);
    EXPECT_EQ(r["env"], 2);
    EXPECT_EQ(r["bike"], 3);
    EXPECT_EQ(r["seed"], 4);
    // 25 s at the default 60 frames a second is 1500 frames.
    EXPECT_EQ(r["frames"], 25 * 60);
    EXPECT_GT(r["distance"].get<double>(), 100);
}

// A fresh saved game gets the first-run defaults once; later rides keep the coins they earned.
TEST(HeadlessRide, FreshSaveGetsTheFirstRunDefaultsOnce) {
    test::TempDir dir;
    const std::vector<std::string> args = {"--headless", "--data-dir", dir.path().string(), "--mode", "0",
                                           "--stage", "1", "--autopilot", "--seconds", "120"};
    const auto first = Lanesplit(args).report();
    const int starting = GameContent()->menu.startingScore;
    EXPECT_EQ(first["coins_start"], starting);
    EXPECT_EQ(first["result"], "complete");
    const auto second = Lanesplit(args).report();
    // Fails if the second run sets the starting coins again, or if the first did not write its
    // earnings.
    EXPECT_EQ(second["coins_start"], first["coins_end"]);

    Log log;
    // Both rides have returned by now and let go of the save, so it can be opened here.
    auto store = SqliteStore::Open(dir.path(), log);
    EXPECT_EQ(store->GetInt(keys::kFirstRun), 3);
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(store->GetInt(keys::kAspect, -1), 0);
    EXPECT_EQ(store->GetInt(keys::LevelKey(0)), 3);
    EXPECT_EQ(store->GetInt(keys::kDriveType0), 3);
    EXPECT_EQ(store->GetInt(keys::kThrottleMode), 1);
    EXPECT_EQ(store->GetInt(keys::kVibrate), 3);
    EXPECT_FLOAT_EQ(store->GetFloat(keys::kSteerSpeed), 3.7f);
    EXPECT_EQ(store->GetInt(keys::BikeKey(0)), 3);
    EXPECT_FLOAT_EQ(store->GetFloat(keys::kMusicVolume), 100.0f);
    EXPECT_FLOAT_EQ(store->GetFloat(keys::kSfxVolume), 100.0f);
    EXPECT_EQ(store->GetInt(keys::kCurrentMode, -1), 0);
    // A trial ride of stage 1 opens it; completing it, the highest open stage, unlocks and
    // selects the next.
    EXPECT_EQ(store->GetInt(keys::kSelectedStage), 2);
    EXPECT_EQ(store->GetInt(keys::kUnlockedStage), 2);
}

// From the countdown to the end panel, in every mode.
TEST(HeadlessRide, EveryModeRunsToItsEndPanel) {
    struct Case {
        int mode;
        bool autopilot;
        bool steerIntoBarrier;
        const char* result;
        std::vector<int> reasons;
    };
    // The autopilot finishes mode 0, steering into the barrier ends modes 1 and 3 with reason 2,
    // and mode 2 is left alone until its time is up.
    const Case cases[] = {
        {0, true, false, "complete", {}},
        {1, false, true, "failed", {2}},
        {2, false, false, "failed", {0}},
        {3, false, true, "failed", {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        RideOptions options;
        options.mode = c.mode;
        options.stage = 0;
        options.autopilot = c.autopilot;
        // Only an upper limit: a ride that reached it without an end panel would fail the Ended()
        // check below.
        options.seconds = 120;
        HeadlessRide ride(options, GameContent());
        bool countdownSeen = false;
        while (!ride.Finished()) {
            // Input waits until the bike exists and its timer flag is set, which is after the
            // countdown. It is given again before every step, so the throttle and steering stay
            // held.
            if (c.steerIntoBarrier && InputSystem::Instance && BikeController::instance &&
                BikeController::instance->timer) {
                InputSystem::Instance->Throttle(true);
                InputSystem::Instance->Steer(1);
            }
            ride.Step();
            // Latches once a frame is seen with the bike held and the timer not yet running, since
            // that state is gone by the end of the ride.
            countdownSeen = countdownSeen || (BikeController::instance && BikeController::instance->stopUpdate &&
                                              !BikeController::instance->timer);
        }
        EXPECT_TRUE(countdownSeen);
        EXPECT_TRUE(ride.Ended());
        const RideReport r = ride.Report();
        EXPECT_EQ(r.result, c.result);
        EXPECT_EQ(r.reasons, c.reasons);
        EXPECT_EQ(r.crashed, c.steerIntoBarrier);
        // The end panel stops game time, so a ride stepped further would not move on.
        EXPECT_EQ(ride.game().clock().timeScale, 0);
    }
}

// --- A ride's saved game on a failing disk ------------------------------------------------------

// A ride on a full disk keeps its coins in memory, says on stderr and in its report that they
// were not saved, and fails; once space is free again, the next change saves what the game showed.
TEST(HeadlessRideSave, AFullDiskIsReportedAndTheCoinsShownAreSavedOnceSpaceIsFree) {
  // The whole sequence runs once on each disk the test support offers, and the trace names the one
  // that failed.
  for (auto& disk : test::Disks()) {
    SCOPED_TRACE(disk->name());
    const std::string dataDir = (disk->root() / "data").string();
    const std::vector<std::string> ride = {"--headless", "--data-dir", dataDir, "--mode", "1",
                                           "--autopilot", "--seconds", "40"};
    const Outcome first = Lanesplit(ride);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.report()["saved"], true);
    // The last total known to be on disk, compared with both the report and the file once the disk
    // is full.
    const int savedCoins = first.report()["coins_end"];

    disk->Fill();
    const Outcome full = Lanesplit(ride);
    // The ride still plays to its end and prints its report; only the status and the saved field
    // tell of the loss.
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.err.find("store: cannot"), std::string::npos) << full.err;
    EXPECT_NE(full.err.find("could not be saved"), std::string::npos) << full.err;
    EXPECT_EQ(full.report()["saved"], false);
    EXPECT_GT(full.report()["coins_end"].get<int>(), savedCoins);
    disk->Free();
    Log quiet;
    // The failed ride left the earlier total readable in the file. This temporary store closes at
    // the end of the statement, which frees the save for the ride below.
    EXPECT_EQ(SqliteStore::Open(dataDir, quiet)->GetInt(keys::kCoins), savedCoins);

    // The disk fills mid-ride and frees again before its end.
    RideOptions options;
    options.dataDir = dataDir;
    options.mode = 1;
    options.autopilot = true;
    options.seconds = 60;
    std::ostringstream errors;
    HeadlessRide mid(options, GameContent(), &errors);
    while (mid.game().clock().time < 5) mid.Step();
    // Filled only after 5 s of game time, so the save is already open and it is a later write that
    // fails, not the opening.
    disk->Fill();
    const int coinsBefore = GameManager::instance->totalScore;
    while (GameManager::instance->totalScore == coinsBefore && !mid.Finished()) mid.Step();
    // The loop above also stops when the ride finishes, so this tells a close pass from a ride
    // that ran out.
    ASSERT_GT(GameManager::instance->totalScore, coinsBefore) << "no close pass while the disk was full";
    EXPECT_EQ(mid.Report().saved, false);
    disk->Free();
    const int shown = GameManager::instance->totalScore;
    while (GameManager::instance->totalScore == shown && !mid.Finished()) mid.Step();
    ASSERT_GT(GameManager::instance->totalScore, shown) << "no close pass after space was freed";
    // One successful write is enough, because it stores the whole total, including the coins
    // earned while the disk was full.
    EXPECT_EQ(mid.Report().saved, true);
    // The ride still holds its save: read the file as another program would.
    EXPECT_EQ(test::OnDisk(dataDir)[std::string(keys::kCoins)], std::to_string(GameManager::instance->totalScore));
  }
}

// One game per save: a second game on the same data folder refuses plainly, whatever it runs.
TEST(HeadlessRideSave, ASecondGameOnTheSameSaveSaysItIsInUseAndExitsTwo) {
    test::TempDir dir;
    const std::string dataDir = (dir.path() / "data").string();
    Log quiet;
    // Held open through the loop below; this store stands for the first game.
    auto first = SqliteStore::Open(dataDir, quiet);
    first->SetInt(keys::kCoins, 10000);
    // Once as a ride and once as a plain run of frames, since both must refuse the save.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--headless", "--data-dir", dataDir, "--mode", "1", "--seconds", "1"},
          std::vector<std::string>{"--headless", "--data-dir", dataDir, "--frames", "2"}}) {
        const Outcome second = Lanesplit(args);
        // Index 3 is --mode or --frames, which tells the two command lines apart.
        EXPECT_EQ(second.status, 2) << args[3];
        EXPECT_NE(second.err.find("is in use by another game"), std::string::npos) << second.err;
        EXPECT_TRUE(second.out.empty()) << second.out;
    }
    EXPECT_EQ(test::OnDisk(dataDir)[std::string(keys::kCoins)], "10000");
    // Without a data folder a trial ride has its own fresh save.
    EXPECT_EQ(Lanesplit({"--headless", "--mode", "1", "--seconds", "1"}).status, 0);
    // Closing the first store releases the save, and the same command line that was refused now
    // runs.
    first.reset();
    EXPECT_EQ(Lanesplit({"--headless", "--data-dir", dataDir, "--mode", "1", "--seconds", "1"}).status, 0);
}

// A save of a newer game is left as it is, and a headless run says why it cannot save.
TEST(HeadlessRideSave, ASaveOfANewerGameIsLeftUntouchedAndTheRunFails) {
    test::TempDir dir;
    const std::string dataDir = (dir.path() / "data").string();
    {
        // The inner scope closes the store before the file is opened directly through SQLite.
        Log quiet;
        SqliteStore::Open(dataDir, quiet)->SetInt(keys::kCoins, 4321);
    }
    const fs::path db = fs::path(dataDir) / "save" / "game.db";
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
    // SQLite keeps user_version in the database file for the application's own use; here 7 marks
    // the save as a newer game's.
    ASSERT_EQ(sqlite3_exec(raw, "PRAGMA user_version = 7", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
    std::ifstream in(db, std::ios::binary);
    // Taken after the direct connection is closed, so the bytes include the changed version.
    const std::string before{std::istreambuf_iterator<char>(in), {}};

    const Outcome ride = Lanesplit({"--headless", "--data-dir", dataDir, "--mode", "1", "--seconds", "1"});
    EXPECT_NE(ride.status, 0);
    EXPECT_NE(ride.err.find("newer version of the game"), std::string::npos) << ride.err;
    std::ifstream after(db, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}), before);
    // A save that is merely newer must not be set aside as a corrupt one either.
    for (const auto& entry : fs::directory_iterator(db.parent_path()))
        EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
}

TEST(HeadlessRideSave, AReportThatCannotBeWrittenIsAnError) {
    // On Linux /dev/full opens normally and every write to it fails with no space left, so the
    // error shows up only when the report is written.
    const Outcome toFile = Lanesplit({"--headless", "--mode", "1", "--seconds", "1", "--report", "/dev/full"});
    EXPECT_EQ(toFile.status, 1);
    EXPECT_NE(toFile.err.find("cannot write the report to /dev/full"), std::string::npos) << toFile.err;

    std::ofstream full("/dev/full");
    ASSERT_TRUE(full.is_open());
    std::ostringstream err;
    RideOptions options;
    options.mode = 1;
    options.seconds = 1;
    // Called directly because the helper's string streams cannot fail the way a full stdout does.
    EXPECT_EQ(RunHeadlessRide(options, full, err), 1);
    EXPECT_NE(err.str().find("standard output"), std::string::npos) << err.str();
}

TEST(HeadlessRideSave, AnEmptyDataDirIsRefused) {
    // An empty value is refused both by a ride and by the store command, with the same message.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--headless", "--mode", "1", "--data-dir", ""},
          std::vector<std::string>{"store", "list", "--data-dir", ""}}) {
        const Outcome run = Lanesplit(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("--data-dir needs a folder"), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
}

}  // namespace
}  // namespace ls::app
