// Same scene, same inputs: the same transforms, bit for bit, in two separate games.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "support/physics_fixture.h"

namespace ls {
namespace {

using test::BoxDef;

// Sweeps a kinematic block to and fro, and pushes the bodies about, every step.
class Stirrer : public Behaviour {
public:
    LS_COMPONENT(Stirrer)
    std::vector<RigidBody*> bodies;
    // Must be set before the first step, because PhysicsStep uses it without a null check.
    SceneObject* block = nullptr;
    // The only source of change in the inputs: no clock or random number is read, so two games at
    // the same step are pushed alike.
    int step = 0;
    void PhysicsStep() override {
        ++step;
        // x grows by 0.1 m a step, from -9.9 at step 1 to 9.9 at step 199, then jumps to -10 at
        // step 200 and starts over.
        block->transform().SetPosition({float(step % 200) * 0.1f - 10, 0.5f, 0});
        for (size_t i = 0; i < bodies.size(); ++i) {
            // Neighbours in the list are pushed opposite ways, and each push flips every 50 steps:
            // body 0 goes towards -x up to step 49 and towards +x from step 50.
            const float side = (step / 50 + int(i)) % 2 ? 1.0f : -1.0f;
            bodies[i]->AddForce({side * 8, 0, 3}, ForceMode::Force);
            // Kicks one body at a time: body 5 at steps 5, 102, 199 and so on, body 0 first at
            // step 97. The kick is applied 0.3 m off the body's position, so that it can spin the
            // body as well as lift it.
            if (step % 97 == int(i))
                bodies[i]->AddForceAtPosition({0, 40, 0}, bodies[i]->position() + Vec3(0.3f, 0, 0),
                                              ForceMode::Impulse);
        }
    }
};

// Counts events, so the busy scene reacts to them too.
class Bouncer : public Behaviour {
public:
    LS_COMPONENT(Bouncer)
    int events = 0;
    // Hard hits feed back into the motion, so a contact that is missing, extra or reported with
    // another speed can change the final transforms, not just the count.
    void OnContact(const Contact& c) override {
        ++events;
        if (glm::length(c.relativeVelocity) > 6)
            if (auto* body = object().GetComponent<RigidBody>())
                body->AddForce({0, 2, 0}, ForceMode::VelocityChange);
    }
    void OnTriggerEnter(Collider&) override { ++events; }
    void OnTriggerLeave(Collider&) override { ++events; }
};

// FNV-1a: xor in a byte, then multiply, with unsigned wrap-around. Taking h as an argument lets
// calls be chained over many values.
uint64_t Fnv(uint64_t h, const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

struct Outcome {
    uint64_t hash = 1469598103934665603ull;
    int events = 0;
    float spread = 0;  // how far the bodies went, so the scene is known to have moved
};

Outcome BusyScene(int steps) {
    Game game;
    // Holds what gets hashed, in creation order; the hash depends on that order, so it must be the
    // same in each run.
    std::vector<SceneObject*> all;
    all.push_back(test::MakeBox(game, "ground", {.position = {0, -0.5f, 0}, .size = {60, 1, 200}}));
    all.push_back(test::MakeBox(game, "wallL", {.position = {-15, 1, 0}, .size = {1, 3, 200}}));
    all.push_back(test::MakeBox(game, "wallR", {.position = {15, 1, 0}, .size = {1, 3, 200}}));
    for (int i = 0; i < 12; ++i)
        all.push_back(test::MakeBox(
            game, "gate",
            {.position = {0, 1, -40 + 8.0f * float(i)}, .size = {30, 3, 1}, .trigger = true}));
    SceneObject* block = test::MakeBox(
        game, "block",
        {.position = {-10, 0.5f, 0}, .size = {2, 1, 2}, .body = true, .kinematic = true});
    all.push_back(block);
    // The stirrer's block and bodies are all filled in before the first frame below.
    auto* stirrer = game.CreateObject("stirrer")->AddComponent<Stirrer>();
    stirrer->block = block;
    for (int i = 0; i < 40; ++i) {
        // Spreads the boxes over eight columns, five layers and five rows: i = 13 gives x = 5 × 3
        // - 10.5 = 4.5, y = 1 + 1.6 = 2.6 and z = 3 × 4 - 8 = 4.
        const Vec3 at{float(i % 8) * 3 - 10.5f, 1.0f + float(i / 8) * 1.6f, float(i % 5) * 4 - 8};
        SceneObject* o = test::MakeBox(game, "box",
                                       {.position = at,
                                        .size = {1, 1, 1.5f + 0.1f * float(i % 3)},
                                        .body = true,
                                        .gravity = true,
                                        .mass = 1 + float(i % 4),
                                        .drag = 0.05f * float(i % 3)});
        if (i % 5 == 0) test::MakeSphere(game, "bumper", at + Vec3(0, 0.6f, 0), 0.4f, o);
        if (i % 7 == 0)
            test::MakeBox(game, "sensor",
                          {.position = at + Vec3(0, 0, 1.5f),
                           .size = {2, 1, 1},
                           .trigger = true,
                           .parent = o});
        o->AddComponent<Bouncer>();
        stirrer->bodies.push_back(o->GetComponent<RigidBody>());
        all.push_back(o);
    }
    for (int i = 0; i < steps; ++i) game.Frame(test::kStep);

    Outcome run;
    for (const SceneObject* o : all) {
        const Vec3 p = o->transform().position();
        const Quat q = o->transform().rotation();
        // Hashes the raw bytes, so a difference in the last bit of one float counts, as does 0
        // against -0.
        run.hash = Fnv(run.hash, &p, sizeof p);
        run.hash = Fnv(run.hash, &q, sizeof q);
        run.spread = std::max(run.spread, glm::length(p));
        // Only the loose boxes carry a Bouncer; the ground, walls, gates and block give null here
        // and add nothing.
        if (auto* b = o->GetComponent<Bouncer>()) run.events += b->events;
    }
    return run;
}

TEST(DeterminismTest, TwoGamesGiveTheSameTransformsBitForBit) {
    const Outcome first = BusyScene(1000);
    const Outcome second = BusyScene(1000);
    EXPECT_EQ(first.hash, second.hash);
    EXPECT_EQ(first.events, second.events);
    // Without a lower bound, two runs in which nothing happened would also compare equal.
    EXPECT_GT(first.events, 40);     // contacts and gates happened
    EXPECT_GT(first.spread, 20.0f);  // and things moved
}

}  // namespace
}  // namespace ls
