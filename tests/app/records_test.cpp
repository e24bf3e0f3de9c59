// Records and ghosts over real rides on a real saved game in a temporary folder: each ride kind
// keeps its best, a better ride beats it and a worse one leaves it; the record ride's ghost rides
// the next ride of its kind exactly where the record went, and the ride it shares is the ride
// without it; a damaged or foreign ghost is ignored with one error line and replaced by the next
// record.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/headless_ride.h"
#include "core/data_folder.h"
#include "core/game.h"
#include "core/keys.h"
#include "core/log.h"
#include "core/render_components.h"
#include "core/sqlite_store.h"
#include "ride/bike_controller.h"
#include "ride/game_manager.h"
#include "ride/ghost_file.h"
#include "ride/ghost_recorder.h"
#include "ride/ghost_rider.h"
#include "scenes/game_scenes.h"
#include "support/alloc_counter.h"
#include "support/game_content.h"
#include "support/temp_dir.h"

namespace ls::app {
namespace records_test {

namespace fs = std::filesystem;

// One ride: the choices, and when the ride is ended by hand (a crash would end it the same way,
// through the race manager's failed step); none: as the game ends it.
struct Ride {
    int mode = 1, env = 0, stage = 0, bike = 0;
    std::optional<double> endAt = std::nullopt;  // seconds of game time
    bool autopilot = true;
    uint64_t seed = 7;
};

RideOptions OptionsFor(const Ride& r, const fs::path& dir,
                       std::optional<bool> ghosts = std::nullopt) {
    RideOptions o;
    o.dataDir = dir;
    o.mode = r.mode;
    o.env = r.env;
    o.stage = r.stage;
    o.bike = r.bike;
    o.seed = r.seed;
    o.autopilot = r.autopilot;
    o.seconds = r.endAt ? *r.endAt + 3 : 60;  // the panel shows 1.4 s after the ending
    o.ghosts = ghosts;
    return o;
}

// Rides to its end panel; `eachFrame` sees the game after every frame.
RideReport RideToTheEnd(HeadlessRide& ride, const Ride& r,
                        const std::function<void(Game&)>& eachFrame = {}) {
    bool ended = false;
    while (!ride.Finished()) {
        ride.Step();
        if (eachFrame) eachFrame(ride.game());
        if (r.endAt && !ended && ride.game().clock().time >= *r.endAt && GameManager::instance) {
            GameManager::instance->beForeFailed();
            ended = true;
        }
    }
    ride.FlushSave();
    return ride.Report();
}

RideReport RideOnce(const Ride& r, const fs::path& dir, std::optional<bool> ghosts = std::nullopt) {
    std::ostringstream errors;
    HeadlessRide ride(OptionsFor(r, dir, ghosts), test::GameContent(), &errors);
    return RideToTheEnd(ride, r);
}

fs::path GhostPath(const fs::path& dir, const std::string& name) {
    return GhostRecorder::Folder(dir) / name;
}

std::optional<GhostFile> GhostOnDisk(const fs::path& dir, const std::string& name) {
    const auto bytes = DataFolder(GhostRecorder::Folder(dir)).ReadAllBytes(name);
    std::string error;
    return bytes ? DecodeGhostFile(*bytes, error) : std::nullopt;
}

struct RecordCase {
    const char* name;
    std::vector<Ride> rides;
    std::vector<bool> newBest;  // per ride
    const char* ghost;          // the kind's ghost file
    bool timeRecord;            // the record is the fastest time, not the longest distance
};

std::vector<RecordCase> RecordCases() {
    Ride endless{.mode = 1, .env = 1};
    Ride trial{.mode = 2, .env = 2};
    Ride stage{.mode = 0, .env = 0, .stage = 0};
    auto at = [](Ride r, double s) {
        r.endAt = s;
        return r;
    };
    auto on = [](Ride r, int bike) {
        r.bike = bike;
        return r;
    };
    return {
        {"endless",
         {at(endless, 12), at(endless, 6), at(endless, 18)},
         {true, false, true},
         "endless-road1.ghost",
         false},
        {"free ride shares the endless records",
         {at(endless, 12), at({.mode = 3, .env = 1}, 14)},
         {true, true},
         "endless-road1.ghost",
         false},
        {"time trial",
         {at(trial, 10), at(trial, 5), at(trial, 15)},
         {true, false, true},
         "trial-road2.ghost",
         false},
        // A faster bike completes the stage sooner; the same ride again ties, which is no new best.
        {"career stage",
         {stage, stage, on(stage, 4), stage},
         {true, false, true, false},
         "stage0.ghost",
         true},
        {"a failed stage keeps no record", {at(stage, 8)}, {false}, "stage0.ghost", true},
    };
}

TEST(Records, EachRideKindKeepsItsBestAndABetterRideBeatsIt) {
    for (const RecordCase& c : RecordCases()) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        double best = 0;
        int mostPasses = 0;
        for (size_t i = 0; i < c.rides.size(); ++i) {
            SCOPED_TRACE("ride " + std::to_string(i + 1));
            const RideReport report = RideOnce(c.rides[i], dir.path());
            const double figure = c.timeRecord ? 0 : report.distance;
            EXPECT_EQ(report.newBest, c.newBest[i]);
            if (c.newBest[i]) {
                if (!c.timeRecord) {
                    EXPECT_NEAR(report.best, figure, 0.001) << "the record is this ride's";
                }
                EXPECT_TRUE(c.timeRecord ? best == 0 || report.best < best : report.best > best);
                best = report.best;
                const std::optional<GhostFile> ghost = GhostOnDisk(dir.path(), c.ghost);
                ASSERT_TRUE(ghost) << "the record ride's ghost is kept";
                EXPECT_EQ(ghost->best, report.best);
                EXPECT_EQ(ghost->bike, c.rides[i].bike);
            } else {
                EXPECT_EQ(report.best, best) << "the record stands";
            }
            if (c.rides[i].mode != 0) mostPasses = std::max(mostPasses, report.passes);
        }
        if (best == 0) {
            EXPECT_FALSE(fs::exists(GhostPath(dir.path(), c.ghost))) << "no record, no ghost";
        }
        if (c.rides.front().mode == 1) {
            Log quiet;
            auto store = SqliteStore::Open(dir.path(), quiet);
            EXPECT_EQ(store->GetInt(keys::BestPassesKey(c.rides.front().env)), mostPasses);
            EXPECT_FLOAT_EQ(store->GetFloat(keys::BestDistanceKey(c.rides.front().env)),
                            static_cast<float>(best));
        }
    }
}

// The ghost and the bike at one physics rate: the same ride again puts the ghost where the bike
// is at every frame, through the world's re-centring, until the record ride's end.
TEST(Ghost, RidesTheRecordRideStepForStep) {
    test::TempDir dir;
    const Ride endless{.mode = 1, .env = 0, .endAt = 40, .seed = 3};  // beyond a re-centring
    ASSERT_TRUE(RideOnce(endless, dir.path()).newBest);
    std::ostringstream errors;
    HeadlessRide ride(OptionsFor(endless, dir.path()), test::GameContent(), &errors);
    int compared = 0;
    double worst = 0;
    RideToTheEnd(ride, endless, [&](Game& game) {
        const GhostRider* ghost = game.FindObjectOfType<GhostRider>();
        const BikeController* bike = BikeController::instance;
        if (!ghost || !bike || GameManager::instance->rideEnded) return;
        const Vec3 d = ghost->transform().position() - bike->transform().position();
        worst = std::max(worst, static_cast<double>(glm::length(d)));
        ++compared;
    });
    EXPECT_GT(ride.game().origin().shiftCount(), 0u) << "the ride never re-centred the world";
    EXPECT_GT(compared, 40 * 60 - 10);
    EXPECT_LT(worst, 0.01) << "metres between the ghost and the bike it recorded";
    EXPECT_TRUE(ride.Report().ghost);
}

nlohmann::json WithoutGhostField(const RideReport& r) {
    nlohmann::json j = nlohmann::json::parse(r.ToJson());
    j.erase("ghost");
    return j;
}

// What the ride is besides its report: where every car and the bike stand at the end.
std::vector<Vec3> Positions(Game& game) {
    std::vector<Vec3> out;
    std::vector<SceneObject*> cars;
    game.FindAllWithTag("Traffic Car", cars);
    for (SceneObject* car : cars) out.push_back(car->transform().position());
    if (BikeController::instance) out.push_back(BikeController::instance->transform().position());
    return out;
}

TEST(Ghost, ARideWithTheGhostIsTheRideWithout) {
    const Ride rides[] = {
        {.mode = 1, .env = 3, .endAt = 20, .seed = 11},
        {.mode = 2, .env = 1, .endAt = 15, .seed = 12},
        {.mode = 0, .env = 2, .stage = 0, .seed = 13},
    };
    for (const Ride& r : rides) {
        SCOPED_TRACE("mode " + std::to_string(r.mode));
        test::TempDir with, without;
        ASSERT_TRUE(RideOnce(r, with.path()).newBest);
        fs::copy(with.path(), without.path(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::remove(without.path() / "save" / "game.lock");
        // A different ride of the same kind, so the ghost's path is not the bike's.
        Ride next = r;
        next.seed += 100;
        auto rideIn = [&](const fs::path& dir, bool ghosts, std::vector<Vec3>& at) {
            std::ostringstream errors;
            HeadlessRide ride(OptionsFor(next, dir, ghosts), test::GameContent(), &errors);
            const RideReport report = RideToTheEnd(ride, next);
            at = Positions(ride.game());
            return report;
        };
        std::vector<Vec3> ghostedAt, plainAt;
        const RideReport ghosted = rideIn(with.path(), true, ghostedAt);
        const RideReport plain = rideIn(without.path(), false, plainAt);
        EXPECT_TRUE(ghosted.ghost);
        EXPECT_FALSE(plain.ghost);
        EXPECT_EQ(WithoutGhostField(ghosted), WithoutGhostField(plain));
        EXPECT_EQ(ghostedAt, plainAt);
        EXPECT_GT(ghostedAt.size(), 1u) << "no traffic to compare";
    }
}

// Ghost files as a player's disk may hold them.
struct DamagedGhost {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* reason;
};

void Rewrite(std::vector<uint8_t>& bytes, const std::function<void(GhostFile&)>& change) {
    std::string error;
    std::optional<GhostFile> g = DecodeGhostFile(bytes, error);
    ASSERT_TRUE(g) << error;
    change(*g);
    bytes = EncodeGhostFile(*g);
}

std::vector<DamagedGhost> DamagedGhosts() {
    return {
        {"empty", [](std::vector<uint8_t>& b) { b.clear(); }, "too short"},
        {"cut short", [](std::vector<uint8_t>& b) { b.resize(b.size() / 2); }, "length"},
        {"one byte flipped", [](std::vector<uint8_t>& b) { b[b.size() / 2] ^= 0x10; }, "checksum"},
        {"not ours",
         [](std::vector<uint8_t>& b) {
             b.assign({'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0, 0, 0});
             b.resize(64);
         },
         "not a ghost"},
        {"a later version",
         [](std::vector<uint8_t>& b) {
             b[4] = 2;  // the version, with a checksum that matches it
             const uint32_t crc = Crc32(std::span(b).first(b.size() - 4));
             for (int i = 0; i < 4; ++i)
                 b[b.size() - 4 + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (8 * i));
         },
         "format 2"},
        {"another road's ghost",
         [](std::vector<uint8_t>& b) { Rewrite(b, [](GhostFile& g) { g.kind.index = 3; }); },
         "another ride"},
        {"another physics step",
         [](std::vector<uint8_t>& b) { Rewrite(b, [](GhostFile& g) { g.stepMicros = 10000; }); },
         "physics step"},
        {"a bike that does not exist",
         [](std::vector<uint8_t>& b) { Rewrite(b, [](GhostFile& g) { g.bike = 9; }); }, "bike"},
    };
}

TEST(Ghost, ADamagedOrForeignFileIsIgnoredWithOneErrorLineAndReplacedByTheNextRecord) {
    for (const DamagedGhost& c : DamagedGhosts()) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const fs::path file = GhostPath(dir.path(), "endless-road0.ghost");
        // A record and its ghost, then the file damaged.
        ASSERT_TRUE(RideOnce({.mode = 1, .env = 0, .endAt = 5}, dir.path()).newBest);
        auto bytes = DataFolder(file.parent_path()).ReadAllBytes(file.filename().string());
        ASSERT_TRUE(bytes);
        c.damage(*bytes);
        ASSERT_TRUE(DataFolder(file.parent_path()).WriteAllBytes(file.filename().string(), *bytes));

        // The next, longer ride: the game as a player starts it, its log read back.
        GameOptions options;
        Log storeLog;
        options.store = SqliteStore::Open(dir.path(), storeLog);
        options.dataDir = dir.path();
        Game game(std::move(options));
        auto log = std::make_shared<CaptureSink>();
        game.log().AddSink(log);
        scenes::RegisterGameScenes(game, test::GameContent());
        game.store().SetInt(keys::kCurrentMode, 1);
        game.store().SetInt(keys::kCurrentLevel, 0);
        game.LoadSceneNow(scenes::RideScene(0));
        EXPECT_EQ(game.FindObjectOfType<GhostRider>(), nullptr) << "a ghost from a bad file";
        EXPECT_EQ(log->Count(LogLevel::Error, "ghost"), 1);
        EXPECT_EQ(log->Count(LogLevel::Error, c.reason), 1);
        while (game.clock().time < 10) game.Frame(1.0 / 60);
        ASSERT_NE(GameManager::instance, nullptr);
        GameManager::instance->beForeFailed();
        const std::optional<GhostFile> replaced = GhostOnDisk(dir.path(), "endless-road0.ghost");
        ASSERT_TRUE(replaced) << "the record did not replace the bad file";
        EXPECT_GT(replaced->samples, 400u);
        EXPECT_EQ(log->Count(LogLevel::Error, "ghost"), 1) << "more than one line for one bad file";
    }
}

// Steady frames of a ride with a ghost along take from the heap just what the same frames take
// without it (which is nothing once the ride's own pools are warm): recording and playing back
// a path allocate nothing.
TEST(Ghost, AddsNoAllocationToARideFrame) {
    test::TempDir with, without;
    const Ride record{.mode = 1, .env = 2, .endAt = 45, .seed = 21};
    ASSERT_TRUE(RideOnce(record, with.path()).newBest);
    Ride next = record;
    next.endAt = std::nullopt;
    next.seed = 22;
    auto countFrames = [&](const fs::path& dir, bool ghosts) {
        std::ostringstream errors;
        HeadlessRide ride(OptionsFor(next, dir, ghosts), test::GameContent(), &errors);
        while (ride.game().clock().time < 5) ride.Step();
        size_t allocations = 0;
        for (int frame = 0; frame < 60 * 30; ++frame) {
            test::AllocationScope scope;
            ride.Step();
            allocations += scope.count();
        }
        EXPECT_EQ(ride.Report().ghost, ghosts);
        return allocations;
    };
    EXPECT_EQ(countFrames(with.path(), true), countFrames(without.path(), false));
}

TEST(Ghost, TheSettingsSwitchLeavesTheGhostAtHome) {
    test::TempDir dir;
    const Ride r{.mode = 2, .env = 0, .endAt = 6};
    ASSERT_TRUE(RideOnce(r, dir.path()).newBest);
    EXPECT_FALSE(RideOnce(r, dir.path(), false).ghost);
    EXPECT_FALSE(RideOnce(r, dir.path()).ghost) << "the switch is saved";
    EXPECT_TRUE(RideOnce(r, dir.path(), true).ghost);
}

// The helmet view starts inside the ghost, which rides where the bike starts: there it is faded
// out, and it comes back as it draws away; from the chase camera, 14 m behind, it always shows.
TEST(Ghost, FadesOutWhereItWouldFillTheView) {
    test::TempDir dir;
    const Ride record{.mode = 1, .env = 0, .endAt = 12, .seed = 5};
    ASSERT_TRUE(RideOnce(record, dir.path()).newBest);
    struct Case {
        bool firstPerson;
        float alphaAtTheStart;
    };
    for (const Case c : {Case{false, 0.5f}, Case{true, 0.0f}}) {
        SCOPED_TRACE(c.firstPerson ? "helmet view" : "chase camera");
        RideOptions options = OptionsFor(record, dir.path());
        options.firstPerson = c.firstPerson;
        std::ostringstream errors;
        HeadlessRide ride(options, test::GameContent(), &errors);
        for (int frame = 0; frame < 30; ++frame) ride.Step();  // still in the countdown
        GhostRider* ghost = ride.game().FindObjectOfType<GhostRider>();
        ASSERT_NE(ghost, nullptr);
        std::vector<MeshRenderer*> meshes;
        ghost->object().GetComponentsInChildren(meshes, true);
        ASSERT_FALSE(meshes.empty());
        for (const MeshRenderer* m : meshes) EXPECT_FLOAT_EQ(m->color.a, c.alphaAtTheStart);
    }
}

TEST(Ghost, AlphaEasesFromNothingNearTheCameraToItsOwnFarther) {
    GhostRider ghost;
    ghost.alpha = 0.5f;
    const struct {
        float metres, alpha;
    } rows[] = {{0, 0}, {2, 0}, {4, 0.25f}, {6, 0.5f}, {40, 0.5f}};
    for (const auto& r : rows) EXPECT_FLOAT_EQ(ghost.AlphaAt(r.metres), r.alpha) << r.metres << " m";
    EXPECT_LT(ghost.AlphaAt(3), ghost.AlphaAt(5));
}

}  // namespace records_test
}  // namespace ls::app
