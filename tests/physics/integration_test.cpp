// Velocity integration against the analytic values: forces by mode, drag, gravity, and how
// forces added between steps are used up.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/physics_fixture.h"

namespace ls {
namespace {

using test::BoxDef;
using test::kStep;

constexpr float kTolerance = 1e-4f;

struct ForceCase {
    std::string name;
    ForceMode mode;
    Vec3 value;
    float mass;
    // Frames after these get no call, so they show whether a force is wrongly applied again.
    int framesWithForce;  // calls, one before each of the first frames
    int frames;
    Vec3 expected;  // velocity after the frames
};

class ForceModeTest : public ::testing::TestWithParam<ForceCase> {};

// The body has neither gravity nor drag switched on, so its final velocity comes from the AddForce
// calls alone.
TEST_P(ForceModeTest, VelocityMatchesTheAnalyticValue) {
    const ForceCase& c = GetParam();
    Game game;
    auto* body =
        test::MakeBox(game, "b", {.body = true, .mass = c.mass})->GetComponent<RigidBody>();
    for (int i = 0; i < c.frames; ++i) {
        // Added before Frame, so the step inside that same frame uses it. For ForceForOneStep that
        // is 300 × 0.02 / 3 = 2 m/s, which the four frames without a call must leave unchanged.
        if (i < c.framesWithForce) body->AddForce(c.value, c.mode);
        game.Frame(kStep);
    }
    const Vec3 v = body->velocity();
    EXPECT_NEAR(v.x, c.expected.x, kTolerance);
    EXPECT_NEAR(v.y, c.expected.y, kTolerance);
    EXPECT_NEAR(v.z, c.expected.z, kTolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ForceModeTest,
    ::testing::Values(
        // A constant force for 1 s from rest: v = F / m.
        ForceCase{"ForceForOneSecond", ForceMode::Force, {10, 0, -4}, 2, 50, 50, {5, 0, -2}},
        // One frame's force lasts one step: v = F × step / m.
        ForceCase{"ForceForOneStep", ForceMode::Force, {0, 0, 300}, 3, 1, 5, {0, 0, 2}},
        ForceCase{
            "AccelerationIgnoresMass", ForceMode::Acceleration, {0, 3, 0}, 7, 50, 50, {0, 3, 0}},
        ForceCase{"ImpulseOnce", ForceMode::Impulse, {4, 0, 0}, 2, 1, 10, {2, 0, 0}},
        ForceCase{
            "VelocityChangeIgnoresMass", ForceMode::VelocityChange, {0, 0, 4}, 9, 1, 10, {0, 0, 4}},
        ForceCase{
            "VelocityChangesAddUp", ForceMode::VelocityChange, {1, 0, 0}, 1, 3, 10, {3, 0, 0}}),
    [](const auto& p) { return p.param.name; });

struct DragCase {
    std::string name;
    float drag;
    float angularDrag;
    int steps;
};

class DragTest : public ::testing::TestWithParam<DragCase> {};

// Velocity shrinks by a fixed factor each step, so after n steps it is v0 × (1 - drag × step)^n.
// Light keeps 1 - 0.5 × 0.02 = 0.99 a step, or about 0.605 after 50, which turns 3 m/s into about
// 1.8.
TEST_P(DragTest, EachStepScalesVelocityByOneMinusDragTimesStep) {
    const DragCase& c = GetParam();
    Game game;
    auto* body =
        test::MakeBox(game, "b", {.body = true, .drag = c.drag})->GetComponent<RigidBody>();
    body->SetAngularDrag(c.angularDrag);
    const Vec3 v0{3, -1, 12};
    const Vec3 w0{0, 2, 0};  // about y: a cube's inertia is the same whatever the axis
    body->SetVelocity(v0);
    body->SetAngularVelocity(w0);
    test::RunFrames(game, c.steps);
    // The clamp matters for PastStopping: 1 - 80 × 0.02 = -0.6 would otherwise predict a reversed
    // velocity after its single step, where the body is expected to stand still.
    const double linear = std::pow(std::max(0.0, 1.0 - double(c.drag) * kStep), c.steps);
    const double angular = std::pow(std::max(0.0, 1.0 - double(c.angularDrag) * kStep), c.steps);
    const Vec3 v = body->velocity();
    const Vec3 w = body->angularVelocity();
    EXPECT_NEAR(v.x, v0.x * linear, kTolerance);
    EXPECT_NEAR(v.y, v0.y * linear, kTolerance);
    EXPECT_NEAR(v.z, v0.z * linear, kTolerance);
    EXPECT_NEAR(w.y, w0.y * angular, kTolerance);
    EXPECT_NEAR(w.x, 0, kTolerance);
    EXPECT_NEAR(w.z, 0, kTolerance);
}

INSTANTIATE_TEST_SUITE_P(Drag, DragTest,
                         ::testing::Values(DragCase{"None", 0, 0, 50},
                                           DragCase{"Light", 0.5f, 0.05f, 50},
                                           DragCase{"Heavy", 10, 3, 20},
                                           // 1 − drag × step below zero stops the body at once.
                                           DragCase{"PastStopping", 80, 60, 1}),
                         [](const auto& p) { return p.param.name; });

// One step is enough to tell the order: if drag came first, the body at rest would have nothing to
// lose and would keep the whole gain from force and gravity.
TEST(DragOrderTest, DragActsOnTheVelocityThatForcesAndGravityGave) {
    Game game;
    auto* body = test::MakeBox(game, "b", {.body = true, .gravity = true, .mass = 4, .drag = 5})
                     ->GetComponent<RigidBody>();
    // No mode is passed; the expected value multiplies by the step and divides by the mass, as
    // ForceMode::Force does.
    body->AddForce({20, 0, 0});
    game.Frame(kStep);
    // 1 - 5 × 0.02 = 0.9, so x is 20 × 0.02 / 4 × 0.9 = 0.09 m/s and y is -0.1962 × 0.9, about
    // -0.177 m/s.
    const float kept = 1 - 5 * float(kStep);
    EXPECT_NEAR(body->velocity().x, 20 * kStep / 4 * kept, 1e-6f);
    EXPECT_NEAR(body->velocity().y, -9.81 * kStep * kept, 1e-6f);
}

TEST(GravityTest, PullsOnlyBodiesThatUseIt) {
    Game game;
    auto* falling =
        test::MakeBox(game, "falling", {.body = true, .gravity = true})->GetComponent<RigidBody>();
    // Placed 5 m aside so that the falling box cannot touch it.
    auto* floating = test::MakeBox(game, "floating", {.position = {5, 0, 0}, .body = true})
                         ->GetComponent<RigidBody>();
    // 50 steps make 1 s, hence a speed of 9.81. Each step moves the body with its already updated
    // velocity, so it falls 9.81 × 0.0004 × 1275 = 5.003 m, not the 4.905 m of the continuous
    // formula; the 1e-3 tolerance tells them apart.
    test::RunFrames(game, 50);
    EXPECT_NEAR(falling->velocity().y, -9.81f, kTolerance);
    EXPECT_NEAR(floating->velocity().y, 0, kTolerance);
    // Semi-implicit Euler: y = -g × step² × n(n + 1) / 2.
    EXPECT_NEAR(falling->position().y, -9.81 * kStep * kStep * 50 * 51 / 2, 1e-3);
    // Exact on purpose: with no force on it, the body must not drift at all.
    EXPECT_EQ(floating->position().y, 0);
}

struct PendingCase {
    std::string name;
    std::vector<double> frames;          // frame lengths
    // Needs one entry for each entry in frames, as the test indexes both with the same i.
    std::vector<int> forcesBeforeFrame;  // calls made before each frame
    // Counts calls that took effect, not steps run: a frame of 0.04 runs two steps, but one call
    // before it is still worth 1.
    int stepsWithForce;                  // steps' worth of force the body ends up with
};

class PendingForceTest : public ::testing::TestWithParam<PendingCase> {};

// Frame length and step length differ here, so a frame may run no step, one or two. Forces must
// outlast a frame without a step, and be gone after the first step that uses them.
TEST_P(PendingForceTest, ForcesWaitForTheNextStepAndAreUsedOnce) {
    const PendingCase& c = GetParam();
    Game game;
    auto* body = test::MakeBox(game, "b", {.body = true, .mass = 2})->GetComponent<RigidBody>();
    const Vec3 force{10, 0, 0};  // one call is worth 10 × 0.02 / 2 = 0.1 m/s
    for (size_t i = 0; i < c.frames.size(); ++i) {
        for (int k = 0; k < c.forcesBeforeFrame[i]; ++k) body->AddForce(force);
        game.Frame(c.frames[i]);
    }
    // One call too many or too few shifts the result by 0.1 m/s, far beyond the tolerance.
    EXPECT_NEAR(body->velocity().x, 0.1f * c.stepsWithForce, kTolerance);
}

// In TwoFramesBeforeOneStepAddUp, the first 0.01 frame is too short for a step, so its force
// waits; the second completes 0.02 and one step uses both, giving 0.2 m/s.
// PausedFrameKeepsThemForTheNextStep gets the same 0.2 from a frame of zero length followed by a
// full one. SecondStepOfAFrameAppliesNone would give 0.2 instead of 0.1 if the force were kept for
// the second step.
INSTANTIATE_TEST_SUITE_P(
    Pending, PendingForceTest,
    ::testing::Values(PendingCase{"TwoFramesBeforeOneStepAddUp", {0.01, 0.01}, {1, 1}, 2},
                      PendingCase{"StepWithNoCallsAppliesNone", {0.02, 0.02, 0.02}, {1, 0, 0}, 1},
                      PendingCase{"SecondStepOfAFrameAppliesNone", {0.04}, {1}, 1},
                      PendingCase{"PausedFrameKeepsThemForTheNextStep", {0.0, 0.02}, {1, 1}, 2},
                      PendingCase{"TwoCallsInOneFrameAddUp", {0.02}, {2}, 2}),
    [](const auto& p) { return p.param.name; });

}  // namespace
}  // namespace ls
