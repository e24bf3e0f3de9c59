// Routines, delayed and repeating calls, tweens and the clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/behaviour.h"
#include "core/game.h"
#include "core/ui.h"

namespace ls {
namespace {

// Drives a game in steps of 1/60 s and checks when suspended work comes back: coroutine waits,
// named delayed and repeating calls, tweens, and the clock figures they depend on. The fixture
// makes one Host; StartRoutine runs a routine up to its first wait at once, and Game::Frame brings
// the later steps. Host logs its AfterUpdate hook into a list that a routine can write to as well,
// so the order of hook and resumption can be read from it. Routines hold references to locals of
// the test, which must still exist when a frame resumes them.
class Host : public Behaviour {
public:
    LS_COMPONENT(Host)
    std::vector<std::string> events;
    void AfterUpdate() override { events.push_back("AfterUpdate"); }
};

constexpr double kDt = 1.0 / 60;

class RoutineTest : public ::testing::Test {
protected:
    RoutineTest() { host = game.CreateObject("host")->AddComponent<Host>(); }
    // Returns the number of the first frame, counted from 1, after which done holds, or -1 when
    // limit frames were not enough. The condition is not looked at before the first frame, so one
    // that already holds still gives 1.
    int FramesUntil(const std::function<bool()>& done, int limit = 10000) {
        for (int i = 1; i <= limit; ++i) {
            game.Frame(kDt);
            if (done()) return i;
        }
        return -1;
    }
    Game game;
    Host* host;
};

// The coroutine keeps the reference, not a copy of the flag, so the caller's bool must live until
// the routine finishes or is stopped.
Routine WaitGame(double seconds, bool& done) {
    co_await WaitSeconds{seconds};
    done = true;
}

Routine WaitReal(double seconds, bool& done) {
    co_await WaitRealSeconds{seconds};
    done = true;
}

TEST_F(RoutineTest, GameTimeWaitResumesInTheFirstFrameItsTimeHasPassed) {
    bool done = false;
    host->StartRoutine(WaitGame(0.5, done));
    // 0.5 s at 1/60 s a frame is 30 frames; resuming a frame early or late fails.
    EXPECT_EQ(FramesUntil([&] { return done; }), 30);
}

TEST_F(RoutineTest, GameTimeWaitsStandStillAtTimeScaleZeroRealTimeWaitsRunOn) {
    bool gameDone = false, realDone = false;
    host->StartRoutine(WaitGame(0.25, gameDone));
    host->StartRoutine(WaitReal(0.25, realDone));
    game.SetTimeScale(0);
    for (int i = 0; i < 60; ++i) game.Frame(kDt);
    EXPECT_FALSE(gameDone);
    EXPECT_TRUE(realDone);
    game.SetTimeScale(1);
    // The 60 frames at scale zero added nothing to the wait, so the full 0.25 s is still to come:
    // 0.25 * 60 = 15 frames.
    EXPECT_EQ(FramesUntil([&] { return gameDone; }), 15);
}

Routine Steps(std::vector<std::string>& events) {
    events.push_back("first");
    co_await NextFrame{};
    events.push_back("next");
    co_await EndOfFrame{};
    events.push_back("end");
}

TEST_F(RoutineTest, FirstStepRunsAtOnceNextFrameAndEndOfFrameComeInOrder) {
    host->StartRoutine(Steps(host->events));
    EXPECT_EQ(host->events, (std::vector<std::string>{"first"}));
    game.Frame(kDt);  // started before frame 1, so frame 1 is its next frame
    // The end-of-frame wait resumes after the after-update hooks.
    EXPECT_EQ(host->events, (std::vector<std::string>{"first", "next", "AfterUpdate", "end"}));
}

// Started from an Update hook, where the frame's routine pass is still to come.
class Starter : public Behaviour {
public:
    LS_COMPONENT(Starter)
    uint64_t startedIn = 0, resumedIn = 0;
    void Update() override {
        // Zero can stand for "not started" because the frame count is already 1 in the first
        // Update. Without this guard each frame would start another routine and overwrite
        // startedIn.
        if (startedIn != 0) return;
        startedIn = game().clock().frameCount;
        StartRoutine(Resume(*this));
    }
    static Routine Resume(Starter& self) {
        co_await NextFrame{};
        self.resumedIn = self.game().clock().frameCount;
    }
};

TEST_F(RoutineTest, ANextFrameWaitStartedDuringUpdateResumesInTheFollowingFrame) {
    Starter* starter = game.CreateObject("starter")->AddComponent<Starter>();
    game.Frame(kDt);
    ASSERT_EQ(starter->startedIn, 1u);
    EXPECT_EQ(starter->resumedIn, 0u) << "resumed in the frame that started it";
    game.Frame(kDt);
    EXPECT_EQ(starter->resumedIn, 2u);
}

Routine Child(int& steps) {
    co_await NextFrame{};
    ++steps;
    co_await NextFrame{};
    ++steps;
}

Routine Parent(int& steps, bool& done) {
    co_await Child(steps);
    // Resuming before the child's second step would leave done false for good, and FramesUntil
    // would then give -1.
    done = steps == 2;
}

TEST_F(RoutineTest, AwaitingARoutineResumesWhenItHasFinished) {
    int steps = 0;
    bool done = false;
    host->StartRoutine(Parent(steps, done));
    EXPECT_GT(FramesUntil([&] { return done; }, 10), 0);
}

TEST_F(RoutineTest, ConditionWaitChecksEveryFrame) {
    int counter = 0;
    bool done = false;
    // The state comes in as parameters because a coroutine stores its parameters, while a lambda's
    // captures stay in the closure object and are lost if that goes first.
    auto routine = [](int& c, bool& d) -> Routine {
        co_await WaitUntil([&c] { return c >= 3; });
        d = true;
    };
    host->StartRoutine(routine(counter, done));
    game.Frame(kDt);
    EXPECT_FALSE(done);
    counter = 3;
    game.Frame(kDt);
    EXPECT_TRUE(done);
}

TEST_F(RoutineTest, HidingEndsRoutinesButNotDelayedCalls) {
    bool routineDone = false, callDone = false;
    host->StartRoutine(WaitGame(0.1, routineDone));
    host->Invoke("Later", 0.1, [&] { callDone = true; });
    host->object().SetActive(false);
    // Counted before any frame has run: hiding ends the routine at once, not at the next routine
    // pass.
    EXPECT_EQ(game.routines().count(), 0u);
    // 12 frames are 0.2 s, twice the delay, so a routine still alive would have finished by now.
    for (int i = 0; i < 12; ++i) game.Frame(kDt);
    EXPECT_FALSE(routineDone);
    EXPECT_TRUE(callDone);
    // Showing again does not bring routines back, and a hidden behaviour starts none.
    host->object().SetActive(true);
    EXPECT_EQ(game.routines().count(), 0u);
    host->object().SetActive(false);
    EXPECT_FALSE(host->StartRoutine(WaitGame(0.1, routineDone)).IsValid());
}

TEST_F(RoutineTest, StopRoutineByHandleAndRemovalEndEverything) {
    bool a = false, b = false;
    RoutineHandle ha = host->StartRoutine(WaitGame(0.1, a));
    host->StartRoutine(WaitGame(0.1, b));
    host->StopRoutine(ha);
    EXPECT_FALSE(game.routines().IsRunning(ha));
    // Due after 0.05 s, about the third frame, so the 12 frames after the removal would reach it
    // if it were still queued.
    host->Invoke("X", 0.05, [] { FAIL() << "call of a removed behaviour ran"; });
    game.Remove(&host->object());
    for (int i = 0; i < 12; ++i) game.Frame(kDt);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
}

Routine HideSelf(Behaviour& self, bool& after) {
    // This runs inside StartRoutine, before the first wait, so the routine is ended while its own
    // body is still executing. The body goes on to the co_await and must not be resumed from
    // there.
    self.object().SetActive(false);
    co_await NextFrame{};
    after = true;
}

TEST_F(RoutineTest, RoutineThatHidesItsOwnObjectEndsSafely) {
    bool after = false;
    host->StartRoutine(HideSelf(*host, after));
    game.Frame(kDt);
    game.Frame(kDt);
    EXPECT_FALSE(after);
    EXPECT_EQ(game.routines().count(), 0u);
}

TEST_F(RoutineTest, DelayedAndRepeatingCallsRunOnGameTimeAndCancelByName) {
    int once = 0, repeats = 0, other = 0;
    host->Invoke("Once", 0.5, [&] { ++once; });
    host->InvokeRepeating("Tick", 0.0, 0.25, [&] { ++repeats; });
    host->InvokeRepeating("Other", 0.0, 0.25, [&] { ++other; });
    for (int i = 0; i < 60; ++i) game.Frame(kDt);  // 1 s
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeats, 5);  // at 0, 0.25, 0.5, 0.75, 1.0
    EXPECT_TRUE(host->IsInvoking("Tick"));
    host->CancelInvoke("Tick");
    EXPECT_FALSE(host->IsInvoking("Tick"));
    game.SetTimeScale(0);
    for (int i = 0; i < 60; ++i) game.Frame(kDt);
    // Still the five calls of the first second: at scale zero no repeat falls due.
    EXPECT_EQ(other, 5);
    game.SetTimeScale(1);
    for (int i = 0; i < 60; ++i) game.Frame(kDt);
    EXPECT_EQ(repeats, 5);
    // The second running second adds the calls at 1.25, 1.5, 1.75 and 2.0 s: 5 + 4 = 9. The
    // cancelled Tick stays at 5.
    EXPECT_EQ(other, 9);
}

TEST_F(RoutineTest, TweensEaseOutQuadAndCompleteOnce) {
    SceneObject& label = host->object();
    label.transform().SetLocalScale({1, 1, 1});
    int completions = 0;
    game.tweens().Scale(label, {0, 0, 0}, 0.5, [&] { ++completions; });
    for (int i = 0; i < 15; ++i) game.Frame(kDt);
    EXPECT_NEAR(ApplyEase(Ease::OutQuad, 0.5f), 0.75f, 1e-6);
    // 15 frames are 0.25 s, half of the tween. OutQuad turns 0.5 into 1 - 0.5 * 0.5 = 0.75, so the
    // scale has gone three quarters of the way from 1 to 0.
    EXPECT_NEAR(label.transform().localScale().x, 0.25f, 1e-4);
    for (int i = 0; i < 14; ++i) game.Frame(kDt);
    // 15 + 14 = 29 frames, one short of the 30 that make up 0.5 s.
    EXPECT_EQ(completions, 0);
    game.Frame(kDt);
    for (int i = 0; i < 5; ++i) game.Frame(kDt);
    EXPECT_EQ(completions, 1);
    // Compared exactly: the tween must end on the target itself, not on a value that rounding left
    // near it.
    EXPECT_EQ(label.transform().localScale(), Vec3(0, 0, 0));
}

TEST_F(RoutineTest, FillTweenOfARemovedImageIsDropped) {
    SceneObject* o = game.CreateObject("bar");
    Image* image = o->AddComponent<Image>();
    image->fillAmount = 0;
    bool completed = false;
    game.tweens().Fill(*image, 1, 0.2, [&] { completed = true; });
    game.Frame(kDt);
    // One frame into a 0.2 s tween, so it is removed while the fill is still running; the 30
    // frames that follow are more than the tween needed.
    game.Remove(o);
    for (int i = 0; i < 30; ++i) game.Frame(kDt);
    EXPECT_FALSE(completed);
    EXPECT_EQ(game.tweens().count(), 0u);
}

TEST(ClockTest, FrameTimeIsCappedScaledAndCounted) {
    Game game;
    game.SetTimeScale(0.5);
    game.Frame(1.0);  // a hitch: capped at a third of a second
    EXPECT_NEAR(game.clock().unscaledDeltaTime, 1.0 / 3, 1e-12);
    // The cap comes before the scale: 1/3 * 0.5 = 1/6. Scaling first would give 0.5, which the cap
    // would cut to 1/3.
    EXPECT_NEAR(game.clock().deltaTime, 1.0 / 6, 1e-12);
    EXPECT_NEAR(game.clock().time, 1.0 / 6, 1e-12);
    // Real time advances by the capped step, not by the full second passed in, and ignores the
    // time scale.
    EXPECT_NEAR(game.clock().realtime, 1.0 / 3, 1e-12);
    EXPECT_EQ(game.clock().frameCount, 1u);
    EXPECT_DOUBLE_EQ(game.clock().fixedDeltaTime, 0.02);
}

}  // namespace
}  // namespace ls
