// The physics slot of the frame and the allocation-free steady frame.
#include <gtest/gtest.h>

#include "core/behaviour.h"
#include "core/game.h"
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

}  // namespace
}  // namespace ls
