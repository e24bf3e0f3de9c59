// The physics slot of the frame, game time held under a covering page, the allocation-free
// steady frame and the reuse of removed objects' storage.
#include <gtest/gtest.h>

#include "core/behaviour.h"
#include "core/game.h"
#include "core/physics/collider.h"
#include "core/physics/physics_world.h"
#include "core/physics/rigid_body.h"
#include "core/render_components.h"
#include "core/screen_cover.h"
#include "support/alloc_counter.h"

namespace ls {
namespace {

class Counter : public Behaviour {
public:
    LS_COMPONENT(Counter)
    int physicsSteps = 0, updates = 0;
    float stepDt = 0;
    void PhysicsStep() override {
        ++physicsSteps;
        stepDt = time().dt();
    }
    void Update() override { ++updates; }
};

struct StepCase {
    double frameDt;
    double timeScale;
    int frames;
    int expectedSteps;
};

class PhysicsSlotTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(PhysicsSlotTest, WholeFixedStepsFromScaledTime) {
    const auto& c = GetParam();
    Game game;
    auto* counter = game.CreateObject("c")->AddComponent<Counter>();
    game.SetTimeScale(c.timeScale);
    for (int i = 0; i < c.frames; ++i) game.Frame(c.frameDt);
    EXPECT_EQ(counter->physicsSteps, c.expectedSteps);
    EXPECT_EQ(counter->updates, c.frames);
    if (c.expectedSteps > 0) {
        EXPECT_FLOAT_EQ(counter->stepDt, 0.02f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PhysicsSlotTest,
                         ::testing::Values(StepCase{1.0 / 50, 1, 50, 50},    // one per frame
                                           StepCase{1.0 / 60, 1, 60, 50},    // some frames none
                                           StepCase{1.0 / 25, 1, 10, 20},    // two per frame
                                           StepCase{1.0 / 50, 0, 50, 0},     // paused
                                           StepCase{1.0 / 50, 0.5, 50, 25},  // slow motion
                                           StepCase{1.0 / 3, 1, 3, 24}));    // capped at 8

// Pages covering the whole game hold game time while any of them is shown, a copy of a shown
// page included; real time and the frame's hooks go on.
TEST(ScreenCoverTest, GameTimeStandsStillWhileAnyCoveringPageIsShown) {
    Game game;
    auto* counter = game.CreateObject("c")->AddComponent<Counter>();
    SceneObject* page = game.CreateObject("Ad");
    page->AddComponent<ScreenCover>();
    SceneObject* copy = game.Instantiate(*page);
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) game.Frame(0.02);
    };
    frames(10);
    EXPECT_EQ(game.clock().time, 0);
    EXPECT_EQ(counter->physicsSteps, 0);
    EXPECT_EQ(counter->updates, 10);
    EXPECT_NEAR(game.clock().realtime, 0.2, 1e-9);
    page->SetActive(false);
    frames(5);
    EXPECT_EQ(game.clock().time, 0) << "the copy still covers the game";
    game.Remove(copy);
    frames(5);
    EXPECT_NEAR(game.clock().time, 0.1, 1e-9);
    EXPECT_EQ(counter->physicsSteps, 5);
    page->SetActive(true);
    frames(5);
    EXPECT_NEAR(game.clock().time, 0.1, 1e-9);
    page->SetActive(false);
    EXPECT_FALSE(game.covered());
}

class Busy : public Behaviour {
public:
    LS_COMPONENT(Busy)
    float value = 0;
    void Update() override { value += time().dt(); }
    void AfterUpdate() override { transform().SetLocalPosition({value, 0, 0}); }
};

Routine Ticker(int& ticks) {
    for (;;) {
        co_await WaitSeconds{0.1};
        ++ticks;
    }
}

TEST(SteadyFrameTest, AWarmedUpFrameAllocatesNothing) {
    Game game;
    int ticks = 0, calls = 0;
    for (int i = 0; i < 200; ++i) {
        auto* b = game.CreateObject("b" + std::to_string(i))->AddComponent<Busy>();
        if (i % 20 == 0) b->StartRoutine(Ticker(ticks));
        if (i % 50 == 0) b->InvokeRepeating("Tick", 0, 0.05, [&calls] { ++calls; });
    }
    for (int i = 0; i < 120; ++i) game.Frame(1.0 / 60);  // warm up
    test::AllocationScope scope;
    for (int i = 0; i < 600; ++i) game.Frame(1.0 / 60);
    EXPECT_EQ(scope.count(), 0u);
    EXPECT_GT(ticks, 0);
    EXPECT_GT(calls, 0);
}


// A short-lived copy like a score popup: a long name, short text, a reference inside its own
// tree, and a routine that takes the copy away. (A component field that owns heap memory of its
// own, such as a long string, is still copied fresh.)
class Label : public Behaviour {
public:
    LS_COMPONENT(Label)
    std::string text = "120 + ";
};

class ShortLife : public Behaviour {
public:
    LS_COMPONENT(ShortLife)
    Ref<Label> label;
    double lifeTime = 0.1;
    void VisitRefs(RefVisitor& v) override { v(label); }
    void Start() override { StartRoutine(RemoveLater()); }
    Routine RemoveLater() {
        co_await WaitSeconds{lifeTime};
        game().Remove(&object());
    }
};

SceneObject* ShortLivedTemplate(Game& game) {
    SceneObject* t = game.CreateTemplate("a short-lived copy with a long name");
    auto* label = t->AddComponent<Label>();
    t->AddComponent<ShortLife>([&](ShortLife& s) { s.label = label; });
    t->SetTag("Popup");
    return t;
}

TEST(SteadyFrameTest, CopiesOfATemplateSeenBeforeAllocateNothing) {
    Game game;
    for (int i = 0; i < 100; ++i) game.CreateObject("b" + std::to_string(i))->AddComponent<Busy>();
    const SceneObject* popup = ShortLivedTemplate(game);
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            if (i % 3 == 0) game.Instantiate(*popup, Vec3{1, 2, 3}, Quat{1, 0, 0, 0});
            game.Frame(1.0 / 60);
        }
    };
    frames(120);  // warm up: the storage of as many copies as live at once
    const size_t liveBefore = game.liveObjectCount();
    test::AllocationScope scope;
    frames(600);
    EXPECT_EQ(scope.count(), 0u);
    EXPECT_EQ(game.liveObjectCount(), liveBefore);
}

class Pointer : public Behaviour {
public:
    LS_COMPONENT(Pointer)
    Ref<Label> label;
    void VisitRefs(RefVisitor& v) override { v(label); }
};

// Copies made for the first time mid-ride, as score popups are, once room for them was laid
// by: a lamp (a kind the renderer lists), a label and a reference inside the copy.
TEST(SteadyFrameTest, ReservedCopiesAllocateNothingFromTheFirst) {
    Game game;
    for (int i = 0; i < 100; ++i) game.CreateObject("b" + std::to_string(i))->AddComponent<Busy>();
    SceneObject* flash = game.CreateTemplate("a flash with a name too long to fit in place");
    auto* label = flash->AddComponent<Label>();
    flash->AddComponent<Light>([](Light& l) { l.kind = LightKind::Point; });
    game.CreateObject("glow", flash)->AddComponent<Light>();
    flash->AddComponent<Pointer>([&](Pointer& p) { p.label = label; });
    game.ReserveCopies(*flash, 8);
    game.Frame(1.0 / 60);
    std::vector<SceneObject*> copies;
    copies.reserve(8);
    size_t allocations = 0, lampsShown = 0;
    for (int round = 0; round < 3; ++round) {
        test::AllocationScope scope;
        for (int i = 0; i < 8; ++i) {
            copies.push_back(game.Instantiate(*flash));
            game.Frame(1.0 / 60);
        }
        lampsShown = game.Shown<Light>().size();
        for (SceneObject* copy : copies) game.Remove(copy);
        copies.clear();
        game.Frame(1.0 / 60);
        allocations += scope.count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(lampsShown, 16u);
}

// An object the scene made with one component, removed mid-ride, leaves its storage as a spare
// that the next copy takes: a copy with more components fits in it without growing it.
TEST(SteadyFrameTest, ASpareLeftByASmallObjectHoldsABiggerCopy) {
    Game game;
    std::vector<SceneObject*> small;
    for (int i = 0; i < 4; ++i) small.push_back(game.CreateObject("small"));
    for (SceneObject* o : small) o->AddComponent<Busy>();
    SceneObject* flash = game.CreateTemplate("flash");
    auto* label = flash->AddComponent<Label>();
    flash->AddComponent<Light>();
    flash->AddComponent<Pointer>([&](Pointer& p) { p.label = label; });
    flash->AddComponent<Busy>();
    game.ReserveCopies(*flash, 4);
    game.Frame(1.0 / 60);
    test::AllocationScope scope;
    for (SceneObject* o : small) game.Remove(o);
    game.Frame(1.0 / 60);
    for (int i = 0; i < 4; ++i) game.Instantiate(*flash);
    game.Frame(1.0 / 60);
    EXPECT_EQ(scope.count(), 0u);
}

// A pooled car: a body with a solid box, a trigger and a lamp on a child, and a routine
// started each time it is shown. Copies are made hidden; shown for the first time one after
// another mid-ride, falling onto the road, they take nothing from the heap.
class Blinker : public Behaviour {
public:
    LS_COMPONENT(Blinker)
    int blinks = 0;
    void OnEnable() override { StartRoutine(Blink()); }
    Routine Blink() {
        for (;;) {
            co_await WaitSeconds{0.05};
            ++blinks;
        }
    }
};

TEST(SteadyFrameTest, PooledCopiesShownForTheFirstTimeAllocateNothing) {
    Game game;
    SceneObject* road = game.CreateObject("road");
    road->AddComponent<BoxCollider>([](BoxCollider& b) { b.SetSize({400, 1, 400}); });
    SceneObject* car = game.CreateTemplate("car");
    car->AddComponent<RigidBody>([](RigidBody& b) { b.SetUseGravity(true); });
    car->AddComponent<BoxCollider>([](BoxCollider& b) { b.SetSize({2, 1, 4}); });
    car->AddComponent<Blinker>();
    SceneObject* front = game.CreateObject("front", car);
    front->transform().SetLocalPosition({0, 0, 3});
    front->AddComponent<BoxCollider>([](BoxCollider& b) { b.SetTrigger(true); });
    front->AddComponent<Light>([](Light& l) { l.kind = LightKind::Point; });
    constexpr int kCars = 40;
    std::vector<SceneObject*> pool;
    for (int i = 0; i < kCars; ++i) {
        pool.push_back(game.Instantiate(*car));
        pool.back()->SetActive(false);
    }
    // The first copy once, so that the storage classes its parts use exist at all.
    pool[0]->SetActive(true);
    for (int i = 0; i < 5; ++i) game.Frame(1.0 / 60);
    pool[0]->SetActive(false);
    game.Frame(1.0 / 60);

    test::AllocationScope scope;
    for (int i = 1; i < kCars; ++i) {
        pool[i]->transform().SetPosition({float(i % 8) * 6 - 24, 2, float(i / 8) * 8 - 20});
        pool[i]->SetActive(true);
        game.Frame(1.0 / 60);
    }
    for (int i = 0; i < 60; ++i) game.Frame(1.0 / 60);
    EXPECT_EQ(scope.count(), 0u);
    EXPECT_EQ(game.Shown<Light>().size(), size_t(kCars - 1));
    EXPECT_GT(pool[kCars - 1]->GetComponent<Blinker>()->blinks, 0);
    // In the world, and resting on the road.
    EXPECT_NEAR(pool[kCars - 1]->transform().position().y, 1.0f, 0.1f);
    EXPECT_TRUE(game.physics().Raycast({-24 + 6 * float((kCars - 1) % 8), 10, float((kCars - 1) / 8) * 8 - 20}, {0, -1, 0}, 20));
}

TEST(RecycledStorageTest, ARefToARemovedObjectStaysNoneWhenItsStorageIsReused) {
    Game game;
    const SceneObject* popup = ShortLivedTemplate(game);
    SceneObject* first = game.Instantiate(*popup);
    Ref<SceneObject> oldObject = first;
    Ref<Label> oldLabel = first->GetComponent<Label>();
    Ref<ShortLife> oldLife = first->GetComponent<ShortLife>();
    const Label* firstLabel = oldLabel.get();
    game.Remove(first);
    EXPECT_FALSE(oldObject);
    game.Frame(1.0 / 60);  // the flush keeps the storage

    SceneObject* second = game.Instantiate(*popup);
    ASSERT_EQ(second, first) << "the object's storage was not reused";
    ASSERT_EQ(second->GetComponent<Label>(), firstLabel) << "the component's storage was not reused";
    EXPECT_FALSE(oldObject);
    EXPECT_FALSE(oldLabel);
    EXPECT_FALSE(oldLife);
    EXPECT_EQ(game.FindWithTag("Popup"), second);
    EXPECT_EQ(second->name(), "a short-lived copy with a long name");
    // The copy's own reference points inside the copy, and new references see it.
    EXPECT_EQ(second->GetComponent<ShortLife>()->label.get(), second->GetComponent<Label>());
    Ref<SceneObject> newObject = second;
    EXPECT_EQ(newObject.get(), second);

    // Once the old references are gone their tokens serve the next copies, which still
    // start as new objects: shown, awake and removed by their own routine.
    oldObject = nullptr;
    oldLabel = nullptr;
    oldLife = nullptr;
    game.Remove(second);
    EXPECT_FALSE(newObject);
    game.Frame(1.0 / 60);
    for (int i = 0; i < 3; ++i) {
        SceneObject* copy = game.Instantiate(*popup);
        Ref<SceneObject> ref = copy;
        EXPECT_TRUE(copy->activeInHierarchy());
        EXPECT_EQ(copy->transform().localPosition(), (Vec3{0, 0, 0}));
        for (int f = 0; f < 12; ++f) game.Frame(1.0 / 60);
        EXPECT_FALSE(ref) << "copy " << i << " did not remove itself";
        EXPECT_FALSE(newObject);
    }
}

}  // namespace
}  // namespace ls
