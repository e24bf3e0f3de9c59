// A warmed-up world steps without heap allocations, even while pairs start and stop touching.
#include <gtest/gtest.h>

#include <vector>

#include "support/alloc_counter.h"
#include "support/physics_fixture.h"

namespace ls {
namespace {

using test::BoxDef;

class Tally : public Behaviour {
public:
    LS_COMPONENT(Tally)
    int events = 0;
    void OnContact(const Contact&) override { ++events; }
    void OnTriggerEnter(Collider&) override { ++events; }
    void OnTriggerLeave(Collider&) override { ++events; }
};

// Laps of bodies down a lane of trigger volumes: they pass the volumes, catch each other up
// and stop at walls, then all go back to the start, so every lap is the same.
class Laps : public Behaviour {
public:
    LS_COMPONENT(Laps)
    struct Start {
        RigidBody* body;
        Vec3 position, velocity;
    };
    std::vector<Start> starts;
    int step = 0;
    void PhysicsStep() override {
        if (step++ % 200) return;
        for (const Start& s : starts) {
            s.body->SetPosition(s.position);
            s.body->SetRotation(kIdentityQuat);
            s.body->SetVelocity(s.velocity);
            s.body->SetAngularVelocity(Vec3(0));
        }
    }
};

TEST(AllocationTest, SteadyStepsAllocateNothing) {
    Game game;
    for (int i = 0; i < 30; ++i) {
        SceneObject* volume = test::MakeBox(
            game, "volume",
            {.position = {0, 0, 5.0f * float(i)}, .size = {20, 3, 1}, .trigger = true});
        volume->AddComponent<Tally>();
    }
    for (float x : {-6.0f, 6.0f})
        test::MakeBox(game, "wall", {.position = {x, 0, 130}, .size = {2, 3, 1}});
    auto* laps = game.CreateObject("laps")->AddComponent<Laps>();
    for (int i = 0; i < 12; ++i) {
        const Vec3 at{float(i % 4) * 4 - 6, 0, -10 - 3.0f * float(i)};
        const Vec3 velocity{0, 0, 20 + 2.0f * float(i % 5)};
        SceneObject* o =
            test::MakeBox(game, "body", {.position = at, .body = true, .velocity = velocity});
        if (i % 3 == 0) test::MakeSphere(game, "bumper", at + Vec3(0, 0.8f, 0), 0.4f, o);
        if (i % 4 == 1)
            test::MakeBox(game, "sensor",
                          {.position = at + Vec3(0, 0, 1), .trigger = true, .parent = o});
        o->AddComponent<Tally>();
        laps->starts.push_back({o->GetComponent<RigidBody>(), at, velocity});
    }
    test::RunFrames(game, 600);  // three laps: every pool has met its largest lap
    int eventsBefore = 0;
    std::vector<Tally*> tallies;
    game.FindObjectsOfType(tallies);
    for (const Tally* t : tallies) eventsBefore += t->events;

    test::AllocationScope scope;
    test::RunFrames(game, 400);
    const size_t allocations = scope.count();

    int eventsAfter = 0;
    for (const Tally* t : tallies) eventsAfter += t->events;
    EXPECT_EQ(allocations, 0u);
    EXPECT_GT(eventsAfter - eventsBefore, 200);  // pairs kept starting and ending while counting
}

}  // namespace
}  // namespace ls
