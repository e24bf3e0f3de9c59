// The traffic spawner and its pool: lanes, car types, waits, and when nothing spawns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ride/bike_controller.h"
#include "world/vehicle_object_pooler.h"
#include "world/vehicle_spawner.h"
#include "world_fixture.h"

namespace ls::test {
namespace {

// MakeSpawner gives a test its spawner and pool, and the other helpers read the pool's copies to
// see what has come onto the road. A copy counts as a car on the road while it is active in the
// hierarchy, so hiding one is how a test sends it back.
class SpawnerTest : public WorldTest {
protected:
    // Car templates are plain tagged objects here: the spawner only moves and shows them.
    SceneObject* MakePlainCar(const std::string& name) {
        SceneObject* t = game.CreateTemplate(name);
        t->SetTag("Traffic Car");
        // The pool test further down expects a fresh copy at exactly this spot, so change both
        // together.
        t->transform().SetPosition({0, 0, -50});
        return t;
    }
    // The spawner with lane markers at x = -4, 0, 4, ... and its pool.
    VehicleSpawner* MakeSpawner(int lanes, int poolSize, std::vector<SceneObject*> types = {}) {
        if (types.empty()) types = {MakePlainCar("Car")};
        SceneObject* o = game.CreateObject("Spawner");
        // The markers are made first and in order because the spawner's setup fetches them with
        // GetChild(i). Marker i stands at x = -4 + 4i, so three markers give -4, 0 and 4.
        for (int i = 0; i < lanes; ++i)
            game.CreateObject("Line" + std::to_string(i), o)->transform().SetLocalPosition({-4.0f + 4.0f * i, 0, 0});
        pooler = o->AddComponent<VehicleObjectPooler>([&](VehicleObjectPooler& p) {
            for (SceneObject* t : types) p.templates.emplace_back(t);
            p.poolSizePerTemplate = poolSize;
        });
        spawner = o->AddComponent<VehicleSpawner>([&](VehicleSpawner& s) {
            for (int i = 0; i < lanes; ++i) s.Lines.emplace_back(o->GetChild(i));
            s.isActive = true;
        });
        return spawner;
    }
    // Flattens the pool's lists into one. An entry can be null once its copy has been removed from
    // the game, so callers check before using it.
    std::vector<SceneObject*> Copies() const {
        std::vector<SceneObject*> all;
        if (!pooler) return all;  // removed with the spawner
        for (const auto& [key, list] : pooler->pooledObjects)
            for (const auto& c : list) all.push_back(c.get());
        return all;
    }
    int Shown() const {
        const auto copies = Copies();
        return static_cast<int>(std::count_if(copies.begin(), copies.end(), [](SceneObject* c) { return c && c->activeInHierarchy(); }));
    }
    // Runs until `count` cars have come, noting the lane (marker index) and type of each;
    // each is sent back to the pool once noted.
    std::vector<std::pair<int, std::string>> Spawns(int count) {
        std::vector<std::pair<int, std::string>> seen;
        // The condition does the noting itself, as a side effect of being polled. The limit allows
        // for the 5 s before the first car and waits of up to 3 s for a standing bike: four cars
        // get 19 s, where 5 + 4 * 3 = 17 would do. On a timeout the list is simply shorter, and
        // the caller's comparison fails.
        RunUntil(
            [&] {
                for (SceneObject* c : Copies())
                    if (c && c->activeInHierarchy()) {
                        // Turns x back into a marker index, the reverse of MakeSpawner's layout: x
                        // = 4 gives (4 + 4) / 4 = 2. Rounding absorbs small float errors.
                        seen.emplace_back(static_cast<int>(std::lround((c->transform().position().x + 4) / 4)), c->name());
                        // Hiding the car keeps the next poll from noting it twice and frees the
                        // copy, so a small pool lasts for any number of spawns.
                        c->SetActive(false);
                    }
                return static_cast<int>(seen.size()) >= count;
            },
            5 + 3.5 * count);
        return seen;
    }

    // A plain pointer, not to be used once the spawner may have been removed; DriveTypeTest asks
    // the game for the spawner instead.
    VehicleSpawner* spawner = nullptr;
    Ref<VehicleObjectPooler> pooler;
};

struct LaneCase {
    int markers;
    std::vector<int> lanes;
};

class LaneTest : public SpawnerTest, public ::testing::WithParamInterface<LaneCase> {};

// The order is checked from the very first car, so the starting lane matters as well as the turn.
TEST_P(LaneTest, LanesComeInTurnAndTheLastMarkerIsNeverUsed) {
    MakeBike();
    MakeSpawner(GetParam().markers, 2);
    const auto& expected = GetParam().lanes;
    const auto spawns = Spawns(static_cast<int>(expected.size()));
    std::vector<int> lanes;
    for (const auto& s : spawns) lanes.push_back(s.first);
    EXPECT_EQ(lanes, expected);
}

// With n markers the cars cycle through the first n - 1, starting at index 1: five markers give 1,
// 2, 3, 0, 1, 2. Two markers leave only index 0, and a lone marker is used itself.
INSTANTIATE_TEST_SUITE_P(Markers, LaneTest,
                         ::testing::Values(LaneCase{1, {0, 0, 0}}, LaneCase{2, {0, 0, 0}},
                                           LaneCase{3, {1, 0, 1, 0, 1}}, LaneCase{5, {1, 2, 3, 0, 1, 2}}));

TEST_F(SpawnerTest, CarTypesComeInTurn) {
    MakeBike();
    MakeSpawner(3, 2, {MakePlainCar("Van"), MakePlainCar("Taxi"), MakePlainCar("Bus")});
    std::vector<std::string> names;
    // Three types and four cars, so the fourth shows the turn wrapping round to the first type.
    for (const auto& s : Spawns(4)) names.push_back(s.second);
    EXPECT_EQ(names, (std::vector<std::string>{"Van", "Taxi", "Bus", "Van"}));
}

TEST_F(SpawnerTest, PoolOfNoCopiesSpawnsNothingButKeepsCyclingCarTypes) {
    MakeBike();
    MakeSpawner(3, 0, {MakePlainCar("Van"), MakePlainCar("Taxi")});
    // Starts with the value before any frame has run; after that only changes are recorded, so 0,
    // 1, 0, 1 means three turns passed although no car could be shown.
    std::vector<int> types{spawner->vehicleNum};
    RunUntil(
        [&] {
            if (spawner->vehicleNum != types.back()) types.push_back(spawner->vehicleNum);
            return types.size() >= 4;
        },
        20);
    EXPECT_EQ(types, (std::vector<int>{0, 1, 0, 1}));
    EXPECT_TRUE(Copies().empty());
}

TEST_F(SpawnerTest, FullPoolSkipsThatTypeForTheTurn) {
    MakeBike();
    MakeSpawner(3, 1, {MakePlainCar("Van"), MakePlainCar("Taxi")});
    ASSERT_TRUE(RunUntil([&] { return Shown() == 2; }, 15));  // both types on the road
    const int before = spawner->vehicleNum;
    // A changed vehicleNum is the sign that a turn was taken. With one copy of each type, both in
    // use, that turn must leave the count at 2. The 4 s limit is longer than the longest wait of 3
    // s.
    ASSERT_TRUE(RunUntil([&] { return spawner->vehicleNum != before; }, 4));
    EXPECT_EQ(Shown(), 2);
}

TEST_F(SpawnerTest, NoSpawnInTheFirstFiveSeconds) {
    MakeBike();
    MakeSpawner(3, 2);
    Run(5.9);  // 5 s and at least a 1 s wait
    EXPECT_EQ(Shown(), 0);
    // Together with the 5.9 s above this reaches 8.1 s, just past the latest first spawn at 5 + 3
    // = 8 s.
    EXPECT_TRUE(RunUntil([&] { return Shown() > 0; }, 2.2));
}

TEST_F(SpawnerTest, StaysAheadOfTheBike) {
    MakeBike({2, 0, 120});
    MakeSpawner(3, 1)->object().transform().SetPosition({-1, 3, 0});
    Frames(1);
    // Only z follows the bike, 1000 ahead of it: 120 + 1000 = 1120. The spawner keeps its own x
    // and y, and the bike's x of 2 is there to show that it is not copied.
    EXPECT_EQ(spawner->object().transform().position(), Vec3(-1, 3, 1120));
}

// Bounds of the drawn wait in seconds, smaller one first. The cases fit one bound fixed at 1 and
// another of 3 - speed / 100: at 100 that is 2, and at 250 it is 0.5, which makes it the shorter
// of the two.
struct WaitCase {
    float speed;
    float shortest, longest;
};

class WaitTest : public SpawnerTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitTest, WaitShortensAsTheBikeGoesFaster) {
    MakeBike();
    bike->currentSpeed = GetParam().speed;
    MakeSpawner(3, 1);
    Frames(1);
    float low = 1e9f, high = -1e9f;
    // Enough draws to come within 0.05 of both ends, so the checks below prove that the range is
    // filled and not only that it is kept.
    for (int i = 0; i < 2000; ++i) {
        const float wait = spawner->RandomizeTime();
        low = std::min(low, wait);
        high = std::max(high, wait);
    }
    EXPECT_GE(low, GetParam().shortest);
    EXPECT_LE(high, GetParam().longest);
    EXPECT_LT(low, GetParam().shortest + 0.05f);
    EXPECT_GT(high, GetParam().longest - 0.05f);
}

// Above 200 m/s the bounds cross and the draw lies between them.
INSTANTIATE_TEST_SUITE_P(Speeds, WaitTest,
                         ::testing::Values(WaitCase{0, 1, 3}, WaitCase{100, 1, 2}, WaitCase{250, 0.5f, 1}));

TEST_F(SpawnerTest, PausedRideSpawnsNothingAndTheWaitStandsStill) {
    MakeBike();
    MakeSpawner(3, 2);
    game.SetTimeScale(0);
    Run(30);
    EXPECT_EQ(Shown(), 0);
    game.SetTimeScale(1);
    // Had the 30 paused seconds counted toward the opening 5 s or the wait, a car would be on the
    // road by now.
    Run(5.9);
    EXPECT_EQ(Shown(), 0);
}

// A drawn wait of zero (or less, for a fast enough bike) ends at the next frame; still
// nothing comes while paused.
TEST_F(SpawnerTest, PausedRideSpawnsNothingEvenWithoutAWait) {
    MakeBike();
    // With no wait a car can come every frame, so the pool is large enough not to run dry. At 60
    // frames a second the 2 s pause alone would have room for 120 more cars, and an empty pool
    // would hide a failure.
    VehicleSpawner* s = MakeSpawner(3, 200);
    s->minSpwanTime = 0;
    s->maxSpawnTime = 0;
    Run(5.5);
    const int shown = Shown();
    EXPECT_GT(shown, 20);
    game.SetTimeScale(0);
    Run(2);
    EXPECT_EQ(Shown(), shown);
}

TEST_F(SpawnerTest, ClearedSwitchStopsSpawningWhileTheRoutineRuns) {
    MakeBike();
    MakeSpawner(3, 5);
    ASSERT_TRUE(RunUntil([&] { return Shown() == 1; }, 10));
    spawner->isActive = false;
    Run(15);
    EXPECT_EQ(Shown(), 1);
    spawner->isActive = true;
    // The short limit shows that the routine kept running: one started afresh would spend 5 s
    // before its first wait.
    EXPECT_TRUE(RunUntil([&] { return Shown() == 2; }, 4));
}

struct DriveTypeCase {
    int stored;
    bool traffic;
};

class DriveTypeTest : public SpawnerTest, public ::testing::WithParamInterface<DriveTypeCase> {};

TEST_P(DriveTypeTest, SomeDriveTypesHaveNoTraffic) {
    game.store().SetInt(keys::kSelectedDriveType, GetParam().stored);
    MakeBike();
    MakeSpawner(3, 2);
    Run(10);
    // For stored types 2 and 3 the spawner itself is gone, not merely idle. The 10 s run is longer
    // than the 8 s the first car may take, so the other types must have one showing.
    EXPECT_EQ(game.FindObjectOfType<VehicleSpawner>() != nullptr, GetParam().traffic);
    EXPECT_EQ(Shown() > 0, GetParam().traffic);
}

INSTANTIATE_TEST_SUITE_P(Stored, DriveTypeTest,
                         ::testing::Values(DriveTypeCase{0, true}, DriveTypeCase{1, true}, DriveTypeCase{2, false},
                                           DriveTypeCase{3, false}, DriveTypeCase{4, true}));

// The pool on its own.
TEST_F(SpawnerTest, PoolHandsOutFreeCopiesInOrderAndNoneWhenAllAreInUse) {
    MakeBike();
    // Switched off so that the spawner takes no copies and the test alone decides which are in
    // use.
    MakeSpawner(3, 2, {MakePlainCar("Van"), MakePlainCar("Taxi")})->isActive = false;
    Frames(1);
    SceneObject* first = pooler->GetPooledObject(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name(), "Taxi");
    EXPECT_TRUE(first->activeInHierarchy());
    EXPECT_EQ(first->transform().position(), Vec3(0, 0, -50));  // made where the template stands
    SceneObject* second = pooler->GetPooledObject(1);
    EXPECT_NE(second, first);
    EXPECT_EQ(pooler->GetPooledObject(1), nullptr);
    // Hiding a copy is all it takes to free it; the next call hands out the same object, not a new
    // one. Indices outside the template list give null.
    first->SetActive(false);
    EXPECT_EQ(pooler->GetPooledObject(1), first);
    EXPECT_EQ(pooler->GetPooledObject(2), nullptr);
    EXPECT_EQ(pooler->GetPooledObject(-1), nullptr);
}

// Both entries share one key in pooledObjects, so the second pair of copies takes the place of the
// first. Four copies exist but only two can be handed out.
TEST_F(SpawnerTest, TemplateListedTwiceKeepsOnlyItsSecondCopies) {
    MakeBike();
    SceneObject* van = MakePlainCar("Van");
    MakeSpawner(3, 2, {van, van})->isActive = false;
    Frames(1);
    EXPECT_EQ(pooler->pooledObjects.size(), 1u);
    std::vector<SceneObject*> made;
    game.FindAllWithTag("Traffic Car", made);
    EXPECT_TRUE(made.empty());  // all four hidden
    std::vector<SceneObject*> vans;
    for (SceneObject* o = pooler->GetPooledObject(0); o; o = pooler->GetPooledObject(0)) vans.push_back(o);
    EXPECT_EQ(vans.size(), 2u);
    game.FindAllWithTag("Traffic Car", made);
    EXPECT_EQ(made.size(), 2u);  // the first two copies stay hidden
}

TEST_F(SpawnerTest, CopyRemovedForGoodIsReplacedSoSpawningGoesOn) {
    MakeBike();
    MakeSpawner(3, 1);
    ASSERT_TRUE(RunUntil([&] { return Shown() == 1; }, 10));
    SceneObject* gone = Copies()[0];
    game.Remove(gone);
    ASSERT_TRUE(RunUntil([&] { return Shown() == 1; }, 4));
    // The replacement takes over the lost copy's entry, so the pool neither shrinks nor grows.
    ASSERT_EQ(Copies().size(), 1u);
    EXPECT_NE(Copies()[0], nullptr);
    EXPECT_EQ(Copies()[0]->name(), "Car");
}

}  // namespace
}  // namespace ls::test
