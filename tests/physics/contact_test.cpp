// Contact begin events: both sides told once, with the relative velocity from before the
// step resolved the contact.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/physics_fixture.h"

namespace ls {
namespace {

using test::BoxDef;
using test::PhysicsEvents;

// Decides how b is built: Static leaves out the rigid body, Kinematic sets the kinematic flag, and
// Dynamic gives a plain body like a's.
enum class Other { Dynamic, Static, Kinematic };

struct HitCase {
    std::string name;
    float speedA;  // along +x, from x = -3
    float speedB;  // along +x, from x = +3
    Other other;
    // The speeds share one axis, so this is |speedA - speedB|: HeadOn gives |30 - (-10)| = 40,
    // RearEnd |25 - 5| = 20.
    float expectedSpeed;  // |relative velocity|
    // SoftTouch needs the tighter 0.1, since 0.5 around an expected 0.5 would also accept a
    // relative speed of zero.
    float tolerance;
};

class ContactTest : public ::testing::TestWithParam<HitCase> {};

TEST_P(ContactTest, BothSidesHearTheBeginOnceWithThePreImpactRelativeVelocity) {
    const HitCase& c = GetParam();
    Game game;
    SceneObject* a = test::MakeBox(
        game, "a", {.position = {-3, 0, 0}, .body = true, .velocity = {c.speedA, 0, 0}});
    SceneObject* b = test::MakeBox(game, "b",
                                   {.position = {3, 0, 0},
                                    .body = c.other != Other::Static,
                                    .kinematic = c.other == Other::Kinematic,
                                    .velocity = {c.speedB, 0, 0}});
    // Both logs are attached before the first frame, so no begin event can come before its
    // listener.
    auto* logA = a->AddComponent<PhysicsEvents>();
    auto* logB = b->AddComponent<PhysicsEvents>();
    // The facing sides start 5 m apart, which at 0.5 m/s is 500 steps of 0.02 s; the other 200
    // would show a begin that was repeated.
    test::RunFrames(game, 700);  // the soft touch takes 10 s to arrive

    // These two must be ASSERTs: the lines below index contacts[0], which is invalid on an empty
    // log.
    ASSERT_EQ(logA->contacts.size(), 1u);
    ASSERT_EQ(logB->contacts.size(), 1u);
    const Contact& ca = logA->contacts[0];
    const Contact& cb = logB->contacts[0];
    EXPECT_NEAR(glm::length(ca.relativeVelocity), c.expectedSpeed, c.tolerance);
    // Each side gets its own velocity minus the other's, so the two vectors mirror each other:
    // HeadOn gives a about +40 and b about -40.
    EXPECT_NEAR(ca.relativeVelocity.x, -cb.relativeVelocity.x, 1e-6f);
    EXPECT_GT(ca.relativeVelocity.x, 0);  // a ran into b
    EXPECT_EQ(ca.thisCollider, a->GetComponent<Collider>());
    EXPECT_EQ(ca.other, b->GetComponent<Collider>());
    EXPECT_EQ(ca.otherObject, b);
    EXPECT_EQ(ca.otherBody, b->GetComponent<RigidBody>());  // none when b is static
    EXPECT_EQ(cb.other, a->GetComponent<Collider>());
    EXPECT_EQ(cb.otherObject, a);
    EXPECT_EQ(cb.otherBody, a->GetComponent<RigidBody>());
    // The normal points from the other collider towards the one being told, so it is -x for a, on
    // the left, and +x for b.
    EXPECT_LT(ca.normal.x, -0.9f);  // pushes a back, b on
    EXPECT_GT(cb.normal.x, 0.9f);
    EXPECT_EQ(ca.point, cb.point);
    EXPECT_LE(std::abs(ca.point.y), 0.5f);  // on the faces that met
    EXPECT_LE(std::abs(ca.point.z), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Hits, ContactTest,
    ::testing::Values(HitCase{"HeadOn", 30, -10, Other::Dynamic, 40, 0.5f},
                      HitCase{"RearEnd", 25, 5, Other::Dynamic, 20, 0.5f},
                      HitCase{"IntoStaticWall", 20, 0, Other::Static, 20, 0.5f},
                      HitCase{"IntoKinematicBlock", 15, 0, Other::Kinematic, 15, 0.5f},
                      HitCase{"SoftTouch", 0.5f, 0, Other::Dynamic, 0.5f, 0.1f}),
    [](const auto& p) { return p.param.name; });

struct QuietCase {
    std::string name;
    bool firstKinematic;
    bool secondHasBody;
    // Matters only when secondHasBody is set.
    bool secondKinematic;
};

class NoDynamicSideTest : public ::testing::TestWithParam<QuietCase> {};

TEST_P(NoDynamicSideTest, OverlappingSolidsWithoutADynamicBodySayNothing) {
    const QuietCase& c = GetParam();
    Game game;
    SceneObject* a = test::MakeBox(game, "a", {.body = true, .kinematic = c.firstKinematic});
    // The centres are 0.5 m apart and the boxes 1 m wide, so the pair overlaps from the first
    // frame, without any approach.
    SceneObject* b = test::MakeBox(
        game, "b",
        {.position = {0.5f, 0, 0}, .body = c.secondHasBody, .kinematic = c.secondKinematic});
    auto* logA = a->AddComponent<PhysicsEvents>();
    auto* logB = b->AddComponent<PhysicsEvents>();
    test::RunFrames(game, 20);
    EXPECT_TRUE(logA->contacts.empty());
    EXPECT_TRUE(logB->contacts.empty());
    // Compared exactly: the overlap must not push a kinematic body aside, even slightly.
    EXPECT_EQ(a->transform().position(), Vec3(0));
}

INSTANTIATE_TEST_SUITE_P(Pairs, NoDynamicSideTest,
                         ::testing::Values(QuietCase{"KinematicAndStatic", true, false, false},
                                           QuietCase{"TwoKinematic", true, true, true}),
                         [](const auto& p) { return p.param.name; });

TEST(ContactTest, ResumedTouchBeginsAgain) {
    Game game;
    SceneObject* ground =
        test::MakeBox(game, "ground", {.position = {0, -0.5f, 0}, .size = {20, 1, 20}});
    // The ground's top is at y = 0 and the box's underside at 1.5, so it lands at about sqrt(2 ×
    // 9.81 × 1.5) = 5.4 m/s.
    SceneObject* box =
        test::MakeBox(game, "box", {.position = {0, 2, 0}, .body = true, .gravity = true});
    auto* log = ground->AddComponent<PhysicsEvents>();
    // The fall takes about 28 steps; the box rests through the others, and that must add no
    // events.
    test::RunFrames(game, 100);  // falls and rests
    ASSERT_EQ(log->contacts.size(), 1u);
    EXPECT_NEAR(log->contacts[0].relativeVelocity.y, std::sqrt(2 * 9.81f * 1.5f),
                0.3f);  // the ground's velocity minus the box's
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.02f);
    box->GetComponent<RigidBody>()->SetVelocity({0, 5, 0});  // hops and lands again
    // At 5 m/s upwards the hop lasts about 1 s, or 51 steps, which leaves time to settle. The log
    // is never cleared, so the second landing makes the total 2.
    test::RunFrames(game, 150);
    EXPECT_EQ(log->contacts.size(), 2u);
}

}  // namespace
}  // namespace ls
