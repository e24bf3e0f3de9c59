// The ride rules on physics events: contacts and the crash, close passes, checkpoints,
// mission goals, score popups and the cleaning volumes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ride/steering_wheel_lean.h"
#include "world/cleaning_volumes.h"
#include "world/level_data.h"
#include "world/level_manager.h"
#include "world/score_animation.h"
#include "world/timed_object_destroyer.h"
#include "world/vehicle_object_pooler.h"
#include "world/vehicle_spawner.h"
#include "world_fixture.h"

namespace ls::test {
namespace {

// Shared pieces for the ride tests. A test that needs a mode or a career stage sets it up before
// MakeRide(), then places its boxes and steps the game.
class CollisionTest : public WorldTest {
protected:
    // A ride: sounds, the race manager and the bike at the origin.
    void MakeRide() {
        MakeAudio();
        MakeGameManager();
        MakeBike();
    }
    RigidBody* BikeBody() const { return bike->object().GetComponent<RigidBody>(); }
    // Read from the rider's own flag, so the tests see that a crash has reached the rider and not
    // just the collision code.
    bool Crashed() const { return rider->GetBool("Dead"); }
    // Puts the bike somewhere and lets one physics step see it there.
    void Teleport(Vec3 at) {
        bike->object().transform().SetPosition(at);
        // A frame of 1/60 s is shorter than a physics step of 0.02 s, so one frame alone may bring
        // no step. Two frames, 0.033 s, hold at least one.
        Frames(2);
    }
    // The score popup: a rising 3D text that removes itself.
    SceneObject* MakePopupTemplate() {
        SceneObject* t = game.CreateTemplate("Popup");
        // The 2 should not be seen in a popup: the tests expect the points that were paid, such as
        // "105 + ", to replace it.
        t->AddComponent<ScoreAnimation>([](ScoreAnimation& a) { a.value = 2; });
        t->AddComponent<TimedObjectDestroyer>();
        game.CreateObject("Text", t)->AddComponent<Text3D>();
        return t;
    }
    // A stage of the career, active, with its stage manager.
    LevelManager* MakeStage(LevelType type, int checkPoints, int fastPasses) {
        SetMode(0);
        SceneObject* stage = Hidden("Stage");
        // The mission type decides which goal counts: PointsINTime goes by CheckPoints, PassINTime
        // and PassINDistance go by FastPasses, and DistanceINTime ends on neither.
        stage->AddComponent<LevelData>([&](LevelData& d) {
            d.SelectedType = type;
            d.CheckPoints = checkPoints;
            d.FastPasses = fastPasses;
        });
        return game.CreateObject("LevelManager")->AddComponent<LevelManager>(
            [&](LevelManager& m) { m.levels.emplace_back(stage); });
    }
    // A bare trigger box, so a close pass can be made with no car about. At 2 m deep, volumes set
    // 10 m apart stay clear of each other.
    ScoreTrigger* ClosePassVolume(Vec3 at) {
        return Box("ClosePass", at, {2, 2, 2}, "Untagged", true)->AddComponent<ScoreTrigger>();
    }
};

struct ContactCase {
    const char* tag;
    float speed;  // m/s into the body; the bike crashes above 20
    bool crash;
};

class ContactTest : public CollisionTest, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(ContactTest, EveryHitHurtsAndOnlyAHardOneCrashes) {
    MakeRide();
    const std::string tag = GetParam().tag;
    if (tag == "Road") Box("Wall", {0, 0, 5}, {6, 2, 1}, tag, false);
    else Body("Car", {0, 0, 5}, {6, 2, 1}, tag, true);
    // The bike starts with a 10 degree lean; without it, a hit that snaps the bike upright would
    // look the same as one that leaves its rotation alone.
    bike->object().transform().SetRotation(Euler(0, 0, 10));
    Frames(1);
    BikeBody()->SetVelocity({0, 0, GetParam().speed});
    // This wait also steps the game, so it has to come before the checks below. At 5 m/s the near
    // face at z = 4.5 is at most 0.9 s away, within the one second given.
    EXPECT_TRUE(Heard("Damage", 1));
    EXPECT_EQ(Crashed(), GetParam().crash);
    EXPECT_EQ(healthImage->activeSelf(), GetParam().crash);
    EXPECT_EQ(BikeBody()->isKinematic(), GetParam().crash);
    // A traffic car snaps the bike upright, crash or not.
    const bool upright = AngleBetween(bike->object().transform().rotation(), kIdentityQuat) < 0.01f;
    EXPECT_EQ(upright, tag == "Traffic Car");
}

// Each kind of body is hit on the limit and just past it: 20 must only hurt and 20.5 must crash,
// which pins the comparison as strictly greater.
INSTANTIATE_TEST_SUITE_P(Bodies, ContactTest,
                         ::testing::Values(ContactCase{"Road", 5, false}, ContactCase{"Road", 20, false},
                                           ContactCase{"Road", 20.5f, true}, ContactCase{"Traffic Car", 5, false},
                                           ContactCase{"Traffic Car", 20, false},
                                           ContactCase{"Traffic Car", 20.5f, true}));

TEST_F(CollisionTest, OtherBodiesDoNothing) {
    MakeRide();
    Body("Crate", {0, 0, 5}, {6, 2, 1}, "Untagged", true);
    Frames(1);
    // Twice the crash limit, so the tag alone can explain why nothing happens. The box is reached
    // in about 0.11 s, well inside the second waited below.
    BikeBody()->SetVelocity({0, 0, 40});
    EXPECT_FALSE(Heard("Damage", 1));
    EXPECT_FALSE(Crashed());
}

// The crash, with traffic on the road.
TEST_F(CollisionTest, CrashFreezesTheRideAndFailsItAfterTheWait) {
    MakeRide();
    SceneObject* bar = game.CreateObject("Handlebar", &bike->object());
    // The lean and the steering start away from the values expected after the crash, so the checks
    // prove that the crash reset them.
    auto* lean = bar->AddComponent<SteeringWheelLean>([](SteeringWheelLean& s) {
        s.Rotation = false;
        s.steerInput = 0.7f;
    });
    bike->steerInput = 0.7f;
    // Lanes alternate between x = 4 and x = -4 (the third marker is never used).
    SceneObject* spawnerObject = game.CreateObject("Spawner");
    for (float x : {-4.0f, 4.0f, 12.0f}) game.CreateObject("Line", spawnerObject)->transform().SetLocalPosition({x, 0, 0});
    auto* pooler = spawnerObject->AddComponent<VehicleObjectPooler>([&](VehicleObjectPooler& p) {
        p.templates.emplace_back(MakeCarTemplate("Car", 2));
        // More copies than the two cars waited for, so there should be spares left in the pool.
        // Without spares, the count at the end could not tell a stopped spawner from an empty
        // pool.
        p.poolSizePerTemplate = 6;
    });
    auto* spawner = spawnerObject->AddComponent<VehicleSpawner>([&](VehicleSpawner& s) {
        s.Lines = {spawnerObject->GetChild(0), spawnerObject->GetChild(1), spawnerObject->GetChild(2)};
        s.DistanceFromPlayer = 60;
        s.isActive = true;
    });
    Box("Barrier", {0, 0, 30}, {6, 2, 1}, "Road", false);
    std::vector<SceneObject*> cars;
    ASSERT_TRUE(RunUntil(
        [&] {
            cars.clear();
            game.FindAllWithTag("Traffic Car", cars);
            return cars.size() >= 2;
        },
        15));

    // The bike gets its speed only once two cars are out, or the crash would have no traffic to
    // freeze.
    BikeBody()->SetVelocity({0, 0, 40});
    ASSERT_TRUE(RunUntil([&] { return Crashed(); }, 2));
    // Another car may have come between the wait above and the crash, so the list is read again
    // before it is compared.
    cars.clear();
    game.FindAllWithTag("Traffic Car", cars);
    EXPECT_TRUE(SfxPlaying("Crash"));
    EXPECT_TRUE(healthImage->activeSelf());
    EXPECT_EQ(bike->steerInput, 0);
    EXPECT_TRUE(lean->Rotation);
    EXPECT_EQ(lean->steerInput, 0);
    EXPECT_TRUE(BikeBody()->isKinematic());
    EXPECT_FALSE(spawner->isActive);
    EXPECT_EQ(collisions->trafficVehicles.size(), cars.size());
    std::vector<Vec3> frozenAt;
    for (SceneObject* car : cars) {
        EXPECT_TRUE(car->GetComponent<RigidBody>()->isKinematic());
        frozenAt.push_back(car->transform().position());
    }

    // The ride fails about three seconds after the crash: not yet at 2.8 s, but by 3.1 s. The
    // positions are compared exactly, since a frozen car may not drift at all.
    Run(2.8);
    EXPECT_FALSE(manager->rideEnded);
    for (size_t i = 0; i < cars.size(); ++i) EXPECT_EQ(cars[i]->transform().position(), frozenAt[i]) << i;
    Run(0.3);
    EXPECT_TRUE(manager->rideEnded);
    EXPECT_TRUE(reasons[2]->activeSelf());
    EXPECT_EQ(manager->checkpointTime, 100);
    // The panel gets two more seconds to come up after the ride has ended. The same wait gives a
    // spawner that was still running time to send out another car.
    Run(2);
    EXPECT_TRUE(failedPanel->activeSelf());
    size_t shown = 0;
    for (const auto& [key, copies] : pooler->pooledObjects)
        shown += static_cast<size_t>(std::ranges::count_if(copies, [](const auto& c) { return c->activeInHierarchy(); }));
    EXPECT_EQ(shown, cars.size());  // no new car came
}

TEST_F(CollisionTest, CrashStopsALaneChangeHalfWay) {
    MakeRide();
    Box("Wall", {0, 0, 2}, {6, 2, 1}, "Road", false);
    // At x = 20 the car is well clear of the bike and the wall, so the crash can stop it only
    // through the freeze and not by touching it.
    SceneObject* car = MakeCar(*MakeCarTemplate("Car", 0), {20, 0, 40});
    TrafficCar* driver = car->GetComponent<TrafficCar>();
    driver->sideMovingRandomize = 1;
    // More than 1 m off its line, the car is in the middle of its side move. The wall is 2 m
    // ahead, about 0.05 s at 40 m/s, so the crash comes before the move can finish.
    ASSERT_TRUE(RunUntil([&] { return std::abs(car->transform().position().x - 20) > 1; }, 3));
    BikeBody()->SetVelocity({0, 0, 40});
    ASSERT_TRUE(RunUntil([&] { return Crashed(); }, 0.5));
    const Vec3 frozenAt = car->transform().position();
    Run(2);
    EXPECT_EQ(car->transform().position(), frozenAt);
}

TEST_F(CollisionTest, SecondHardHitIsNoSecondCrash) {
    MakeRide();
    Box("Wall", {0, 0, 5}, {6, 2, 1}, "Road", false);
    Frames(1);
    BikeBody()->SetVelocity({0, 0, 40});
    ASSERT_TRUE(RunUntil([&] { return Crashed(); }, 1));
    // The first crash is undone only as far as a second hit needs: its sound is stopped so that it
    // isn't taken for a new one, and the body is freed so that it can move. The rider stays dead.
    audio->sfxSource->Stop();
    BikeBody()->SetKinematic(false);
    Teleport({0, 0, 0});
    BikeBody()->SetVelocity({0, 0, 40});
    bool damage = false, crash = false;
    // The condition returns false on purpose, so the whole half second runs and both sounds are
    // sampled along the way. A single look at the end could miss a short one.
    RunUntil(
        [&] {
            damage = damage || SfxPlaying("Damage");
            crash = crash || SfxPlaying("Crash");
            return false;
        },
        0.5);
    EXPECT_TRUE(damage);
    EXPECT_FALSE(crash);
}

// Close passes.
struct PassCase {
    float speed;
    int coins;
};

class ClosePassTest : public CollisionTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(ClosePassTest, PaysOnlyFromTheScoringSpeedOn) {
    // A balance to start from shows that the pay is added to the coins rather than written over
    // them: 1000 becomes 1105.
    game.store().SetInt(keys::kCoins, 1000);
    MakeRide();
    collisions->scorePopup = MakePopupTemplate();
    ScoreTrigger* volume = ClosePassVolume({0, 0, 20});
    Frames(1);
    // The body is given no velocity, so the pay hangs on this field alone. It is set just before
    // the jump into the volume.
    bike->currentSpeed = GetParam().speed;
    Teleport({0, 0, 20});
    const int paid = GetParam().coins;
    EXPECT_EQ(game.store().GetInt(keys::kCoins), 1000 + paid);
    // An entry that is too slow must leave the volume unmarked, so that a faster one can still be
    // paid.
    EXPECT_EQ(volume->entered, paid > 0);
    EXPECT_EQ(collisions->ScoreCounter, paid > 0 ? 1 : 0);
    SceneObject* popup = game.FindByName("Popup");
    EXPECT_EQ(popup != nullptr, paid > 0);
    if (popup) {
        EXPECT_EQ(popup->Find("Text")->GetComponent<Text3D>()->text, "105 + ");
    }
}

// 42.9 lies just under the limit and 43 is on it and pays. 80 earns the same 105, so the pay does
// not grow with speed.
INSTANTIATE_TEST_SUITE_P(Speeds, ClosePassTest,
                         ::testing::Values(PassCase{42.9f, 0}, PassCase{43, 105}, PassCase{80, 105}));

TEST_F(CollisionTest, SlowEntryLeavesTheVolumeReadyAndItThenPaysOnce) {
    MakeRide();
    ClosePassVolume({0, 0, 20});
    Frames(1);
    bike->currentSpeed = 42.9f;
    Teleport({0, 0, 20});
    // The bike has to leave before each new try, as an enter event comes when it moves in from
    // outside.
    Teleport({0, 0, 0});
    bike->currentSpeed = 43;
    Teleport({0, 0, 20});
    EXPECT_EQ(game.store().GetInt(keys::kCoins), 105);
    // The third entry is fast enough too, but the volume has paid already, so the total stays at
    // 105.
    Teleport({0, 0, 0});
    Teleport({0, 0, 20});
    EXPECT_EQ(game.store().GetInt(keys::kCoins), 105);
}

TEST_F(CollisionTest, ClosePassOnACarPaysAgainEachTimeTheCarIsShown) {
    MakeRide();
    SceneObject* car = MakeCar(*MakeCarTemplate("Car", 0, true), {0, 0, 40});
    Frames(1);
    bike->currentSpeed = 50;
    const Vec3 beside{2.5f, 0, 40};
    Teleport(beside);
    Teleport({0, 0, 0});
    Teleport(beside);
    EXPECT_EQ(game.store().GetInt(keys::kCoins), 105);
    Teleport({0, 0, 0});
    // Hiding and showing the car is what happens to a pooled one that is sent out again. It makes
    // the volume ready to pay once more, which takes 105 to 210.
    car->SetActive(false);
    car->SetActive(true);
    Teleport(beside);
    EXPECT_EQ(game.store().GetInt(keys::kCoins), 210);
}

TEST_F(CollisionTest, PopupRisesAndRemovesItself) {
    MakeRide();
    collisions->scorePopup = MakePopupTemplate();
    SceneObject* at = game.CreateObject("ScorePosition", &bike->object());
    // With the bike at the origin, this offset is also the world position where the popup must
    // appear.
    at->transform().SetLocalPosition({0, 1, 0});
    collisions->scorePosition = at;
    collisions->SpawnScorePopup(7);
    SceneObject* popup = game.FindByName("Popup");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->transform().position(), Vec3(0, 1, 0));
    EXPECT_EQ(popup->Find("Text")->GetComponent<Text3D>()->text, "7 + ");
    Run(1);
    // From y = 1 to y = 3 in one second: the popup rises at 2 m/s.
    EXPECT_NEAR(popup->transform().position().y, 3, 0.05);
    // The popup is still there 13.9 s after it appeared and gone at 14.1 s, so the destroyer's
    // default life is about 14 s.
    Run(12.9);
    EXPECT_NE(game.FindByName("Popup"), nullptr);
    Run(0.2);
    EXPECT_EQ(game.FindByName("Popup"), nullptr);
}

// Checkpoints.
struct CheckpointCase {
    int mode;
    int timeAfter;  // the race manager's countdown after leaving a checkpoint at 3
    bool logged;
};

class CheckpointTest : public CollisionTest, public ::testing::WithParamInterface<CheckpointCase> {};

TEST_P(CheckpointTest, LeavingACheckpointCountsItAndInTheTimeTrialResetsTheCountdown) {
    SetMode(GetParam().mode);
    MakeRide();
    Box("Check", {0, 0, 20}, {6, 2, 1}, "Check", true);
    Box("Other", {0, 0, 40}, {6, 2, 1}, "Untagged", true);
    Frames(1);
    Teleport({0, 0, 20});
    // Set while the bike is inside the checkpoint, so the 20 expected in the time trial can come
    // only from leaving it, not from entering.
    manager->checkpointTime = 3;
    // Started by hand, to see whether leaving stops it: it must fall silent in the time trial and
    // play on in the other modes.
    audio->PlaySFX("Time");
    Teleport({0, 0, 30});
    EXPECT_EQ(collisions->CheckPointCounterer, 1);
    EXPECT_EQ(manager->checkpointTime, GetParam().timeAfter);
    EXPECT_EQ(logLines->Count(LogLevel::Debug, "collision"), GetParam().logged ? 1 : 0);
    EXPECT_EQ(SfxPlaying("Time"), !GetParam().logged);
    Teleport({0, 0, 40});
    Teleport({0, 0, 50});
    EXPECT_EQ(collisions->CheckPointCounterer, 1);  // not a checkpoint
}

// Mode 2 is the time trial, where the countdown goes from 3 back to 20. Modes 1 and 3 count the
// checkpoint too but leave the countdown at 3.
INSTANTIATE_TEST_SUITE_P(Modes, CheckpointTest,
                         ::testing::Values(CheckpointCase{2, 20, true}, CheckpointCase{1, 3, false},
                                           CheckpointCase{3, 3, false}));

struct GoalCase {
    int needed;   // CheckPoints or FastPasses of the stage
    int reached;  // checkpoints left or passes made when the stage completes
};

class CheckpointGoalTest : public CollisionTest, public ::testing::WithParamInterface<GoalCase> {};

// The stage completes when the count exceeds its goal, not when it equals it. This differs from
// close passes, which complete a stage on reaching the number.
TEST_P(CheckpointGoalTest, StageCompletesPastItsCheckpoints) {
    LevelManager* stage = MakeStage(LevelType::PointsINTime, GetParam().needed, 0);
    MakeRide();
    for (int i = 0; i < 6; ++i) Box("Check", {0, 0, 20.0f + 10 * i}, {6, 2, 1}, "Check", true);
    Frames(1);
    for (int i = 1; i <= GetParam().reached; ++i) {
        // Checked before each further checkpoint, so a stage that completes too early fails here
        // with the number of the round.
        EXPECT_FALSE(manager->rideEnded) << i;
        // One jump into the checkpoint and one 5 m past it, halfway to the next, since a
        // checkpoint counts when it is left.
        Teleport({0, 0, 20.0f + 10 * (i - 1)});
        Teleport({0, 0, 25.0f + 10 * (i - 1)});
        EXPECT_EQ(stage->Check, i);
    }
    EXPECT_TRUE(manager->rideEnded);
    Run(1.5);
    EXPECT_TRUE(completePanel->activeSelf());
}

// A goal of 3 takes a fourth checkpoint, and a goal of 0 still takes one.
INSTANTIATE_TEST_SUITE_P(Goals, CheckpointGoalTest, ::testing::Values(GoalCase{3, 4}, GoalCase{0, 1}));

class PassGoalTest : public CollisionTest, public ::testing::WithParamInterface<LevelType> {};

TEST_P(PassGoalTest, StageCompletesAtItsPasses) {
    LevelManager* stage = MakeStage(GetParam(), 0, 10);
    MakeRide();
    for (int i = 0; i < 10; ++i) ClosePassVolume({0, 0, 20.0f + 10 * i});
    Frames(1);
    bike->currentSpeed = 50;
    for (int i = 1; i <= 10; ++i) {
        EXPECT_FALSE(manager->rideEnded) << i;
        // A pass counts on entry, so the bike can jump straight from one volume into the next
        // without a stop between them.
        Teleport({0, 0, 20.0f + 10 * (i - 1)});
        EXPECT_EQ(stage->pass, i);
    }
    EXPECT_TRUE(manager->rideEnded);
    Run(1.5);
    EXPECT_TRUE(completePanel->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Types, PassGoalTest, ::testing::Values(LevelType::PassINTime, LevelType::PassINDistance));

TEST_F(CollisionTest, GoalsOfOtherMissionsAreNotTested) {
    // One pass and one checkpoint would be enough for either of the other goals (1 >= 1 and 1 >
    // 0), so a ride that goes on shows that the type was looked at.
    MakeStage(LevelType::DistanceINTime, 0, 1);
    MakeRide();
    Box("Check", {0, 0, 20}, {6, 2, 1}, "Check", true);
    ClosePassVolume({0, 0, 40});
    Frames(1);
    bike->currentSpeed = 50;
    Teleport({0, 0, 20});
    Teleport({0, 0, 40});
    EXPECT_EQ(collisions->CheckPointCounterer, 1);
    EXPECT_EQ(collisions->ScoreCounter, 1);
    EXPECT_FALSE(manager->rideEnded);
}

// Cleaning volumes.
enum class Volume { Dead, Hide, Patches };
// A hidden object still exists and can be shown again; a removed one is destroyed.
enum class Fate { Stays, Hidden, Removed };

struct CleanCase {
    Volume volume;
    const char* tag;
    Fate fate;
};

class CleaningTest : public CollisionTest, public ::testing::WithParamInterface<CleanCase> {};

TEST_P(CleaningTest, VolumesTakeOnlyTheirKind) {
    SceneObject* volume = Box("Volume", {0, 0, 10}, {6, 2, 2}, "Untagged", true);
    switch (GetParam().volume) {
        case Volume::Dead: volume->AddComponent<DeadTrigger>(); break;
        case Volume::Hide: volume->AddComponent<OPTScript>(); break;
        case Volume::Patches: volume->AddComponent<Paches>(); break;
    }
    SceneObject* thing = Body("Thing", {0, 0, 0}, {1, 1, 1}, GetParam().tag);
    Frames(1);
    // At 20 m/s for one second the body covers about 20 m, which takes it right through the volume
    // between z = 9 and z = 11.
    thing->GetComponent<RigidBody>()->SetVelocity({0, 0, 20});
    // The reference turns empty when its object is removed, while the plain pointer would dangle.
    // That is why the checks below ask it first.
    Ref<SceneObject> ref(thing);
    Run(1);
    switch (GetParam().fate) {
        case Fate::Stays: EXPECT_TRUE(ref && thing->activeSelf()); break;
        case Fate::Hidden: EXPECT_TRUE(ref && !thing->activeSelf()); break;
        case Fate::Removed: EXPECT_FALSE(ref); break;
    }
}

// Each volume meets one tag it acts on and one it must leave alone, so a volume that took
// everything would fail as well.
INSTANTIATE_TEST_SUITE_P(Kinds, CleaningTest,
                         ::testing::Values(CleanCase{Volume::Dead, "Traffic Car", Fate::Removed},
                                           CleanCase{Volume::Dead, "Player", Fate::Stays},
                                           CleanCase{Volume::Hide, "Traffic Car", Fate::Hidden},
                                           CleanCase{Volume::Hide, "Patches", Fate::Stays},
                                           CleanCase{Volume::Patches, "Patches", Fate::Removed},
                                           CleanCase{Volume::Patches, "Traffic Car", Fate::Stays}));

TEST_F(CollisionTest, CarRemovedByARemovalVolumeIsReplacedInThePool) {
    MakeBike();
    SceneObject* spawnerObject = game.CreateObject("Spawner");
    game.CreateObject("Line0", spawnerObject);
    auto* pooler = spawnerObject->AddComponent<VehicleObjectPooler>([&](VehicleObjectPooler& p) {
        p.templates.emplace_back(MakeCarTemplate("Car", 0));
        // With a single copy, the car seen later must be the replacement and not another one from
        // the pool.
        p.poolSizePerTemplate = 1;
    });
    spawnerObject->AddComponent<VehicleSpawner>([&](VehicleSpawner& s) {
        s.Lines = {spawnerObject->GetChild(0)};
        s.DistanceFromPlayer = 100;
        s.isActive = true;
    });
    // Placed at the spawn distance of 100 m ahead of the bike, so the car runs into it as soon as
    // it is sent out.
    SceneObject* volume = Box("Removal", {0, 0, 100}, {6, 2, 6}, "Untagged", true);
    volume->AddComponent<DeadTrigger>();
    // Looks the slot up anew at each call, because the object in it changes once the first car is
    // removed.
    auto copy = [&] { return pooler->pooledObjects.begin()->second.at(0); };
    Frames(1);
    Ref<SceneObject> first = copy();
    ASSERT_TRUE(RunUntil([&] { return !first; }, 10));  // spawned into the volume and removed
    // The volume moves behind the bike, or it would remove the replacement too.
    volume->transform().SetPosition({0, 0, -100});
    // The slot may be empty for a while between the removal and the refill, so it is tested before
    // the car in it is asked anything.
    ASSERT_TRUE(RunUntil([&] { return copy() && copy()->activeInHierarchy(); }, 4));
    EXPECT_EQ(copy()->name(), "Car");
    // The new car takes over the old slot; a size of 2 would mean that dead entries pile up in the
    // pool.
    EXPECT_EQ(pooler->pooledObjects.begin()->second.size(), 1u);
}

}  // namespace
}  // namespace ls::test
