// The recycled road: segment copies, their placement, the checkpoint gates by mode, the
// baked-lighting copies and the bike's spawn point.
#include <gtest/gtest.h>

#include "core/render_components.h"
#include "world/enviroment_pooling.h"
#include "world/level_data.h"
#include "world/lightmap.h"
#include "world/next_trigger.h"
#include "world/spawn_point.h"
#include "world_fixture.h"

namespace ls::test {
namespace {

class RoadTest : public WorldTest {
protected:
    // A segment template modelled across x (the pool turns it a quarter turn onto the
    // road), `length` metres long, with its trigger and its hidden gate.
    SceneObject* MakeSegment(const std::string& name, float length) {
        SceneObject* root = game.CreateTemplate(name);
        // The length lies on x because the quarter turn about y brings x onto z, the direction of
        // the road.
        root->transform().SetLocalScale({length, 1, 10});
        root->AddComponent<MeshRenderer>();
        SceneObject* gate = game.CreateObject("blue", root);
        // Hidden in the template, so a gate that shows in a copy was switched on by the road code.
        gate->SetActive(false);
        // Fills the segment, as scaled and turned with it.
        SceneObject* trigger = Box("trigger", {0, 0, 0}, {1, 1, 1}, "Untagged", true, root);
        trigger->AddComponent<NextTrigger>([&](NextTrigger& t) {
            t.root = root;
            t.blue = gate;
        });
        return root;
    }
    EnviromentPooling* MakeRoad(const std::vector<SceneObject*>& segments, int startIndex = 0) {
        pool = game.CreateObject("Road")->AddComponent<EnviromentPooling>([&](EnviromentPooling& p) {
            for (SceneObject* s : segments) p.road_.emplace_back(s);
            p.roadIndex = startIndex;
        });
        // The copies are made when the pool starts, so Copy and Z can be used once this frame has
        // run. The mode and the stage must be set before MakeRoad, since the gates are chosen then
        // too.
        Frames(1);
        return pool;
    }
    // Uses at(), so a copy that was never made throws instead of reading past the list.
    SceneObject* Copy(size_t i) const { return pool->roadManager_.at(i).get(); }
    float Z(size_t i) const { return Copy(i)->transform().position().z; }

    EnviromentPooling* pool = nullptr;
};

TEST_F(RoadTest, StartMakesOneHiddenCopyOfEachSegmentAtTheOriginTurnedOntoTheRoad) {
    // Starts at index 1, so showing the first copy by habit would be noticed.
    MakeRoad({MakeSegment("a", 40), MakeSegment("b", 40), MakeSegment("c", 40)}, 1);
    ASSERT_EQ(pool->roadManager_.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Copy(i)->transform().position(), Vec3(0, 0, 0));
        // Compared as an angle with a small tolerance, because rounding can make equal rotations
        // differ in their components.
        EXPECT_LT(AngleBetween(Copy(i)->transform().rotation(), Euler(0, 90, 0)), 0.01f);
        EXPECT_EQ(Copy(i)->activeSelf(), i == 1) << i;
        EXPECT_FALSE(Copy(i)->isTemplate());
    }
}

TEST_F(RoadTest, OneSegmentMovesAheadByItsOwnLengthEachTime) {
    MakeRoad({MakeSegment("only", 40)});
    for (int i = 1; i <= 3; ++i) {
        pool->PoolEnviroment(Copy(0));
        // With one segment the next index wraps back to 0, so the copy is both the current segment
        // and the one placed.
        EXPECT_EQ(pool->roadIndex, 0);
        // Measured from its present place and not from the origin, giving 40, 80 and 120.
        EXPECT_FLOAT_EQ(Z(0), 40.0f * i);
    }
}

// The placed copy is the one after the shown one, wrapping at the end: a start at 2 places 0.
// Index 5 is outside the three segments, so it shows 0 and places 1.
struct StartCase {
    int roadIndex;
    size_t shown;   // copy shown at start
    size_t placed;  // copy placed by the first trigger
};

class RoadStartTest : public RoadTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(RoadStartTest, FirstTriggerPlacesTheSegmentAfterTheStartOne) {
    MakeRoad({MakeSegment("a", 30), MakeSegment("b", 50), MakeSegment("c", 70)}, GetParam().roadIndex);
    const size_t shown = GetParam().shown, placed = GetParam().placed;
    EXPECT_TRUE(Copy(shown)->activeSelf());
    pool->PoolEnviroment(Copy(shown));
    EXPECT_EQ(pool->roadIndex, static_cast<int>(placed));
    EXPECT_TRUE(Copy(placed)->activeSelf());
    // The lengths all differ, so the position tells whose length was added. Starting at b, c must
    // land at 50, which is b's length, and not at 30 or 70.
    const float lengths[] = {30, 50, 70};
    EXPECT_FLOAT_EQ(Z(placed), lengths[shown]);
}

// A start index outside the list starts at the first segment.
INSTANTIATE_TEST_SUITE_P(Indices, RoadStartTest,
                         ::testing::Values(StartCase{0, 0, 1}, StartCase{1, 1, 2}, StartCase{2, 2, 0},
                                           StartCase{5, 0, 1}, StartCase{-1, 0, 1}));

TEST_F(RoadTest, SegmentsFollowInCyclesAndKeepTheirPlaceUntilTheirTurn) {
    MakeRoad({MakeSegment("a", 30), MakeSegment("b", 50), MakeSegment("c", 70)});
    // Each copy goes to the current position plus the current length: b to 0 + 30 = 30, c to 30 +
    // 50 = 80, and a to 80 + 70 = 150.
    pool->PoolEnviroment(Copy(0));  // b after a
    pool->PoolEnviroment(Copy(1));  // c after b
    pool->PoolEnviroment(Copy(2));  // a after c
    // Still 30 after two more triggers: a copy stays put until it is placed again.
    EXPECT_FLOAT_EQ(Z(1), 30);
    EXPECT_FLOAT_EQ(Z(2), 80);
    EXPECT_FLOAT_EQ(Z(0), 150);
    // Copies that have been passed are not hidden, so the road behind the bike remains.
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(Copy(i)->activeSelf());
}

TEST_F(RoadTest, RootWithoutLengthPutsTheNextSegmentOnTheCurrentOne) {
    MakeRoad({MakeSegment("flat", 0), MakeSegment("b", 50)});
    Copy(0)->transform().SetLocalScale({0, 1, 0});  // flat across the road too, so turning adds no length
    // Off the origin on all three axes, to show that the next segment takes over the whole
    // position and not just z.
    Copy(0)->transform().SetPosition({2, 1, 25});
    pool->PoolEnviroment(Copy(0));
    EXPECT_EQ(Copy(1)->transform().position(), Vec3(2, 1, 25));
}

class SegmentEntryTest : public RoadTest, public ::testing::WithParamInterface<int> {};

TEST_P(SegmentEntryTest, BikeEnteringASegmentMovesTheNextOneAhead) {
    const int mode = GetParam();
    SetMode(mode);
    MakeAudio();
    MakeRoad({MakeSegment("a", 40), MakeSegment("b", 40)});
    // Both bodies wait at z = -100, well clear of the first segment, which covers -20 to 20. They
    // must start outside for the later move to count as entering.
    SceneObject* car = Body("Car", {0, 0, -100}, {2, 1, 4}, "Traffic Car");
    SceneObject* bike = Body("Bike", {0, 0, -100}, {1, 1, 2}, "Player");
    Frames(1);
    // Started before the entry, to see whether passing into a segment cuts the time warning short.
    audio->PlaySFX("Time");
    // The car goes in first and alone; if it could move the road, the second copy would already be
    // visible.
    car->transform().SetPosition({0, 0, 0});
    Frames(2);
    EXPECT_FALSE(Copy(1)->activeSelf());  // only the bike moves the road
    bike->transform().SetPosition({0, 0, 0});
    Frames(2);
    EXPECT_TRUE(Copy(1)->activeSelf());
    // The first copy is at the origin and 40 long, so the next one lands at 40.
    EXPECT_FLOAT_EQ(Z(1), 40);
    // Entering a segment stops the warning in mode 2 and leaves it sounding in the other modes.
    EXPECT_EQ(SfxPlaying("Time"), mode != 2);
}

INSTANTIATE_TEST_SUITE_P(Modes, SegmentEntryTest, ::testing::Values(0, 1, 2, 3));

// Mode 2 shows gates whatever the mission is, mode 0 just for PointsINTime. Modes 1 and 3 hide
// them even with that mission set.
struct GateCase {
    int mode;
    LevelType mission;
    bool shown;
};

class GateTest : public RoadTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(GateTest, GatesShowOnlyInTheModesThatCountCheckpoints) {
    SetMode(GetParam().mode);
    // Created before the road, because the gates are decided while the copies are being made.
    game.CreateObject("Stage")->AddComponent<LevelData>([&](LevelData& d) { d.SelectedType = GetParam().mission; });
    MakeRoad({MakeSegment("a", 40), MakeSegment("b", 40)});
    // activeSelf is the gate's own flag, so it can be read on the second copy although that copy
    // is still hidden.
    for (size_t i = 0; i < 2; ++i) EXPECT_EQ(Copy(i)->Find("blue")->activeSelf(), GetParam().shown) << i;
}

INSTANTIATE_TEST_SUITE_P(Modes, GateTest,
                         ::testing::Values(GateCase{2, LevelType::DistanceINTime, true},
                                           GateCase{0, LevelType::PointsINTime, true},
                                           GateCase{0, LevelType::PassINTime, false},
                                           GateCase{0, LevelType::DistanceINTime, false},
                                           GateCase{1, LevelType::PointsINTime, false},
                                           GateCase{3, LevelType::PointsINTime, false}));

// Baked lighting.
MeshRenderer* Lit(SceneObject* o, int index, Vec4 scaleOffset = {1, 1, 0, 0}) {
    return o->AddComponent<MeshRenderer>([&](MeshRenderer& r) {
        r.lightmapIndex = index;
        r.lightmapScaleOffset = scaleOffset;
        // The offset of 10 keeps the two indices apart, so copying one into the other would show:
        // 5 goes with 15. A negative index becomes -1, no lightmap, in both.
        r.realtimeLightmapIndex = index < 0 ? -1 : index + 10;
    });
}

TEST_F(RoadTest, LightingCopiesRendererByRendererWhenBothTreesMatch) {
    SceneObject* from = game.CreateObject("from");
    Lit(from, 4, {2, 2, 0.5f, 0.25f});
    Lit(game.CreateObject("child", from), 5);
    SceneObject* to = game.CreateObject("to");
    MeshRenderer* toRoot = Lit(to, -1);
    MeshRenderer* toChild = Lit(game.CreateObject("child", to), -1);
    // The target comes first and the source second.
    EnviromentPooling::SetInstantiatedLightmap(*to, *from);
    EXPECT_EQ(toRoot->lightmapIndex, 4);
    EXPECT_EQ(toRoot->lightmapScaleOffset, Vec4(2, 2, 0.5f, 0.25f));
    EXPECT_EQ(toChild->lightmapIndex, 5);
    EXPECT_EQ(toChild->realtimeLightmapIndex, 15);
}

TEST_F(RoadTest, LightingIsLeftAloneWhenTheTreesDiffer) {
    SceneObject* from = game.CreateObject("from");
    Lit(from, 4);
    SceneObject* hidden = game.CreateObject("hidden", from);
    Lit(hidden, 5);
    // With the hidden child counted, both trees would have two renderers and the copy would go
    // ahead. Without it the source has one against two, so nothing is copied.
    hidden->SetActive(false);  // hidden descendants do not count
    SceneObject* to = game.CreateObject("to");
    MeshRenderer* toRoot = Lit(to, -1);
    Lit(game.CreateObject("child", to), -1);
    EnviromentPooling::SetInstantiatedLightmap(*to, *from);
    // Not even the matching root is changed: the copy is all or nothing.
    EXPECT_EQ(toRoot->lightmapIndex, -1);
}

TEST_F(RoadTest, MarkerLightingGoesToTheObjectOfTheSameId) {
    SceneObject* baked = game.CreateObject("baked");
    baked->AddComponent<LightmapBase>([](LightmapBase& b) { b.lightmapId = 7; });
    Lit(baked, 2, {3, 3, 0, 0});
    SceneObject* other = game.CreateObject("other");
    other->AddComponent<LightmapBase>([](LightmapBase& b) { b.lightmapId = 8; });
    // A different index under id 8, so taking lighting from the wrong marker would give 9 instead
    // of 2.
    Lit(other, 9);
    SceneObject* made = game.CreateObject("made");
    MeshRenderer* target = Lit(made, -1);
    made->AddComponent<LightmapInstance>([](LightmapInstance& i) { i.lightmapID = 7; });
    // The lookup runs when the instance starts, so the result is there after one frame.
    Frames(1);
    EXPECT_EQ(target->lightmapIndex, 2);
    EXPECT_EQ(target->lightmapScaleOffset, Vec4(3, 3, 0, 0));
    // Without a handed marker the scan collects both markers, whatever their id; the id decides
    // later which one is copied.
    EXPECT_EQ(made->GetComponent<LightmapInstance>()->targetLightmaps.size(), 2u);
}

TEST_F(RoadTest, AHandedMarkerIsTheOnlyOneLookedAt) {
    SceneObject* handed = game.CreateObject("handed");
    auto* marker = handed->AddComponent<LightmapBase>([](LightmapBase& b) { b.lightmapId = 7; });
    Lit(handed, 2, {3, 3, 0, 0});
    // Another marker of the same id, which a scan would also take (and, being later, keep).
    SceneObject* twin = game.CreateObject("twin");
    twin->AddComponent<LightmapBase>([](LightmapBase& b) { b.lightmapId = 7; });
    Lit(twin, 5, {1, 1, 0, 0});
    SceneObject* made = game.CreateObject("made");
    MeshRenderer* target = Lit(made, -1);
    made->AddComponent<LightmapInstance>([&](LightmapInstance& i) {
        i.lightmapID = 7;
        // The flag and the marker are set before the component starts, which is when it chooses
        // between scanning and using what it was given.
        i.markerHanded = true;
        i.marker = marker;
    });
    Frames(1);
    // The twin's 5 would appear here if the scene had been scanned.
    EXPECT_EQ(target->lightmapIndex, 2);
    EXPECT_EQ(target->lightmapScaleOffset, Vec4(3, 3, 0, 0));
    ASSERT_EQ(made->GetComponent<LightmapInstance>()->targetLightmaps.size(), 1u);
    EXPECT_EQ(made->GetComponent<LightmapInstance>()->targetLightmaps[0].get(), marker);
}

// The spawn point.
struct BikeCase {
    int stored;
    const char* ridden;
};

class SpawnPointTest : public WorldTest, public ::testing::WithParamInterface<BikeCase> {};

TEST_P(SpawnPointTest, CreatesTheChosenBikeWhereItStands) {
    // Stored before the spawn point is added, since the bike is created during that call.
    game.store().SetInt(keys::kCurrentBike, GetParam().stored);
    std::vector<SceneObject*> bikes;
    for (int i = 0; i < 3; ++i) {
        bikes.push_back(game.CreateTemplate("Bike" + std::to_string(i)));
        // The templates carry the tag as well, so the search below must pass over them and find
        // the created bike.
        bikes.back()->SetTag("Player");
    }
    const Quat facing = Euler(0, 10, 0);
    SceneObject* point = game.CreateObject("SpawnPoint");
    // Away from the origin and slightly turned, so a bike left at default values would fail the
    // checks.
    point->transform().SetPositionAndRotation({3, 0.5f, 12}, facing);
    point->AddComponent<SpawnPoint>([&](SpawnPoint& s) {
        for (SceneObject* b : bikes) s.cars.emplace_back(b);
    });
    SceneObject* bike = game.FindWithTag("Player");
    ASSERT_NE(bike, nullptr);
    // The created bike keeps its template's name unchanged, which is how the test tells which one
    // was chosen.
    EXPECT_EQ(bike->name(), GetParam().ridden);
    EXPECT_EQ(bike->transform().position(), Vec3(3, 0.5f, 12));
    EXPECT_LT(AngleBetween(bike->transform().rotation(), facing), 0.01f);
}

// A stored bike this scene has no template for rides bike 0.
INSTANTIATE_TEST_SUITE_P(Stored, SpawnPointTest,
                         ::testing::Values(BikeCase{0, "Bike0"}, BikeCase{2, "Bike2"}, BikeCase{3, "Bike0"},
                                           BikeCase{-1, "Bike0"}));

}  // namespace
}  // namespace ls::test
