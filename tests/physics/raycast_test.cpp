// Ray casts: the nearest solid collider, triggers skipped, a collider holding the origin not hit.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/physics_fixture.h"

namespace ls {
namespace {

using test::BoxDef;

// Along +x: a trigger at 2..4, a static box at 5..7, a body whose solid child spans 9.5..10.5,
// a sphere at 13..15, and a trigger on the body's object that is bigger than all of them.
struct RayScene {
    Game game;
    SceneObject* wall;
    SceneObject* car;
    SceneObject* carBox;
    SceneObject* ball;

    RayScene() {
        test::MakeBox(game, "volume", {.position = {3, 0, 0}, .size = {2, 2, 2}, .trigger = true});
        wall = test::MakeBox(game, "wall", {.position = {6, 0, 0}, .size = {2, 2, 2}});
        car = test::MakeBox(
            game, "car",
            {.position = {10, 0, 0}, .size = {40, 40, 40}, .trigger = true, .body = true});
        carBox = test::MakeBox(game, "carBox", {.position = {10, 0, 0}, .parent = car});
        ball = test::MakeSphere(game, "ball", {14, 0, 0}, 1);
    }
};

struct RayCase {
    std::string name;
    Vec3 origin;
    Vec3 direction;
    float maxDistance;
    std::string object;  // empty: no hit
    std::string collider;
    float distance;
    Vec3 normal;
};

class RaycastTest : public ::testing::TestWithParam<RayCase> {};

TEST_P(RaycastTest, ReturnsTheNearestSolidHit) {
    const RayCase& c = GetParam();
    RayScene scene;
    scene.game.Frame(test::kStep);
    const std::optional<RaycastHit> hit =
        scene.game.physics().Raycast(c.origin, c.direction, c.maxDistance);
    if (c.object.empty()) {
        EXPECT_FALSE(hit.has_value()) << hit->collider->object().name();
        return;
    }
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object->name(), c.object);
    EXPECT_EQ(hit->collider->object().name(), c.collider);
    EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
    const Vec3 expectedPoint = c.origin + glm::normalize(c.direction) * c.distance;
    EXPECT_NEAR(glm::distance(hit->point, expectedPoint), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(hit->normal, c.normal), 0, 1e-4f);
    EXPECT_EQ(hit->body, hit->object->GetComponent<RigidBody>());
}

constexpr float kFar = 1000;

INSTANTIATE_TEST_SUITE_P(
    Rays, RaycastTest,
    ::testing::Values(
        RayCase{
            "SkipsTriggersToTheWall", {0, 0, 0}, {1, 0, 0}, kFar, "wall", "wall", 5, {-1, 0, 0}},
        RayCase{
            "DirectionNeedNotBeUnit", {0, 0, 0}, {7, 0, 0}, kFar, "wall", "wall", 5, {-1, 0, 0}},
        RayCase{"EndlessByDefault",
                {0, 0, 0},
                {1, 0, 0},
                std::numeric_limits<float>::infinity(),
                "wall",
                "wall",
                5,
                {-1, 0, 0}},
        RayCase{"ShortOfTheWall", {0, 0, 0}, {1, 0, 0}, 4.9f, "", "", 0, {}},
        // Inside the wall: the wall is not hit, the body's child beyond it is, as the body.
        RayCase{"FromInsideABox", {6, 0, 0}, {1, 0, 0}, kFar, "car", "carBox", 3.5f, {-1, 0, 0}},
        RayCase{"Sphere", {12, 0, 0}, {1, 0, 0}, kFar, "ball", "ball", 1, {-1, 0, 0}},
        RayCase{"SphereFromBeyond", {20, 0, 0}, {-1, 0, 0}, kFar, "ball", "ball", 5, {1, 0, 0}},
        RayCase{"FromInsideTheSphere", {14, 0, 0}, {1, 0, 0}, kFar, "", "", 0, {}},
        RayCase{"DownOntoTheWallTop", {6, 5, 0}, {0, -1, 0}, kFar, "wall", "wall", 4, {0, 1, 0}},
        RayCase{"Nothing", {0, 0, 0}, {-1, 0, 0}, kFar, "", "", 0, {}},
        RayCase{"ZeroDirection", {0, 0, 0}, {0, 0, 0}, kFar, "", "", 0, {}}),
    [](const auto& p) { return p.param.name; });

TEST(RaycastFollowTest, SeesCollidersWhereGameCodeJustPutThem) {
    RayScene scene;
    scene.game.Frame(test::kStep);
    scene.wall->transform().SetPosition({1, 0, 0});  // static: follows its transform
    scene.car->transform().SetPosition({0, 0, 50});  // body: moves with its transform
    PhysicsWorld& physics = scene.game.physics();
    auto near = physics.Raycast({-5, 0, 0}, {1, 0, 0}, kFar);
    ASSERT_TRUE(near.has_value());
    EXPECT_EQ(near->object, scene.wall);
    EXPECT_NEAR(near->distance, 5, 1e-4f);
    auto moved = physics.Raycast({0, 0, 40}, {0, 0, 1}, kFar);
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(moved->object, scene.car);
    EXPECT_NEAR(moved->distance, 9.5f, 1e-4f);
}

TEST(RaycastFollowTest, SeesBodiesWhereTheLastStepLeftThem) {
    Game game;
    SceneObject* box = test::MakeBox(game, "box", {.body = true, .velocity = {0, 0, 10}});
    test::RunFrames(game, 50);  // 10 m along z
    auto hit = game.physics().Raycast({0, 0, 20}, {0, 0, -1}, kFar);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object, box);
    EXPECT_NEAR(hit->distance, 20 - box->transform().position().z - 0.5f, 1e-4f);
}

TEST(RaycastFollowTest, SeesABodyTheStepPushedOutOfAnOverlap) {
    // A box sunk 1.5 m into the ground is pushed up by the step, further than it was heading;
    // a level ray that passes above where it began must meet its new top.
    Game game;
    test::MakeBox(game, "ground", {.position = {0, -1, 0}, .size = {20, 2, 20}});
    SceneObject* box =
        test::MakeBox(game, "box", {.position = {0, 0.5f, 0}, .size = {4, 4, 4}, .body = true});
    game.Frame(test::kStep);
    const float top = box->transform().position().y + 2;
    ASSERT_GT(top, 2.5f + 0.15f);  // risen beyond Bullet's margins around the old box
    const float height = 2.5f + 0.6f * (top - 2.5f);
    auto hit = game.physics().Raycast({-5, height, 0}, {1, 0, 0}, kFar);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object, box);
    EXPECT_NEAR(hit->distance, 3, 1e-3f);
}

TEST(RaycastFollowTest, SeesAColliderMovedWithANewParent) {
    // Moving the parent a collider was given later moves the collider for rays too.
    Game game;
    SceneObject* holder = game.CreateObject("holder");
    SceneObject* wall = test::MakeBox(game, "wall", {.position = {6, 0, 0}});
    game.Frame(test::kStep);
    ASSERT_TRUE(game.physics().Raycast({0, 0, 0}, {1, 0, 0}, kFar).has_value());
    wall->SetParent(holder);
    game.Frame(test::kStep);
    holder->transform().SetPosition({0, 0, 30});
    EXPECT_FALSE(game.physics().Raycast({0, 0, 0}, {1, 0, 0}, kFar).has_value());
    auto hit = game.physics().Raycast({0, 0, 30}, {1, 0, 0}, kFar);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object, wall);
}

TEST(RaycastFollowTest, SeesWhatMovedBelowAnObjectWithoutPhysics) {
    // The world looks only below what was moved: a grandparent two levels up with no physics
    // of its own, and a body's solid child moved within the body just after the step moved
    // the body (which once told the two moves apart by the difference of their stamps alone).
    Game game;
    SceneObject* block = game.CreateObject("block");
    SceneObject* middle = game.CreateObject("middle", block);
    SceneObject* wall = test::MakeBox(game, "wall", {.position = {6, 0, 0}, .parent = middle});
    SceneObject* car = test::MakeBox(game, "car", {.position = {0, 0, 60}, .collider = false, .body = true});
    SceneObject* side = test::MakeBox(game, "side", {.position = {0, 0, 60}, .parent = car});
    game.Frame(test::kStep);
    block->transform().SetPosition({0, 0, 30});
    side->transform().SetLocalPosition({6, 0, 0});
    auto hit = game.physics().Raycast({0, 0, 30}, {1, 0, 0}, kFar);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object, wall);
    EXPECT_NEAR(hit->distance, 5.5f, 1e-4f);
    hit = game.physics().Raycast({0, 0, 60}, {1, 0, 0}, kFar);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object, car);
    EXPECT_NEAR(hit->distance, 5.5f, 1e-4f);
    // Moved and then removed before the world looked: nothing of it is left to see.
    block->transform().SetPosition({0, 0, 90});
    game.Remove(block);
    game.Frame(test::kStep);
    EXPECT_FALSE(game.physics().Raycast({0, 0, 90}, {1, 0, 0}, kFar).has_value());
    EXPECT_FALSE(game.physics().Raycast({0, 0, 30}, {1, 0, 0}, kFar).has_value());
}

// Game code moves bodies and static colliders between steps (a ride's cars drift across their
// lanes, the rig carries the road-side volumes along): every ray until the next step meets each
// of them where it now is and nowhere else, as a brute-force test of every box would.
struct Block {
    Vec3 at;        // where the step last saw it
    bool body;      // a body (else a static collider)
    Vec3 movedTo;   // where game code puts it after that step
    bool hidden = false;  // hidden after the move
};

struct MovedCase {
    std::string name;
    std::vector<Block> blocks;
};

// The nearest unit box a ray meets, by brute force: ties to the block made first.
std::optional<std::pair<size_t, float>> NearestBlock(const std::vector<Vec3>& centres,
                                                     const std::vector<bool>& shown, Vec3 origin,
                                                     Vec3 direction) {
    std::optional<std::pair<size_t, float>> best;
    for (size_t i = 0; i < centres.size(); ++i) {
        if (!shown[i]) continue;
        float enter = 0, leave = kFar;
        bool inside = true, meets = true;
        for (int k = 0; k < 3 && meets; ++k) {
            const float lo = centres[i][k] - 0.5f - origin[k], hi = centres[i][k] + 0.5f - origin[k];
            inside = inside && lo < 0 && hi > 0;
            if (direction[k] == 0) {
                meets = lo <= 0 && hi >= 0;
                continue;
            }
            const float t1 = std::min(lo / direction[k], hi / direction[k]);
            const float t2 = std::max(lo / direction[k], hi / direction[k]);
            enter = std::max(enter, t1);
            leave = std::min(leave, t2);
            meets = enter <= leave;
        }
        if (!meets || inside) continue;
        if (!best || enter < best->second) best = std::make_pair(i, enter);
    }
    return best;
}

class RaycastMovedTest : public ::testing::TestWithParam<MovedCase> {};

TEST_P(RaycastMovedTest, EveryRayMeetsWhatMovedWhereItNowIs) {
    const MovedCase& c = GetParam();
    Game game;
    std::vector<SceneObject*> objects;
    for (size_t i = 0; i < c.blocks.size(); ++i)
        objects.push_back(test::MakeBox(game, "block" + std::to_string(i),
                                        {.position = c.blocks[i].at, .body = c.blocks[i].body}));
    game.Frame(test::kStep);
    std::vector<Vec3> centres;
    std::vector<bool> shown;
    for (size_t i = 0; i < c.blocks.size(); ++i) {
        objects[i]->transform().SetPosition(c.blocks[i].movedTo);
        if (c.blocks[i].hidden) objects[i]->SetActive(false);
        centres.push_back(c.blocks[i].movedTo);
        shown.push_back(!c.blocks[i].hidden);
    }
    // Along +z down lanes across x, along +x across z, and a slant: twice, the second time
    // after the first rays, so that looking does not change what is seen.
    std::vector<std::pair<Vec3, Vec3>> rays;
    for (float x = -4; x <= 4; x += 0.25f) rays.push_back({{x, 0.1f, -40}, {0, 0, 1}});
    for (float z = -6; z <= 30; z += 0.5f) rays.push_back({{-40, -0.2f, z}, {1, 0, 0}});
    rays.push_back({{-20, 0, -20}, {1, 0, 1}});
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& [origin, direction] : rays) {
            const auto hit = game.physics().Raycast(origin, direction, kFar);
            const auto expected = NearestBlock(centres, shown, origin, glm::normalize(direction));
            ASSERT_EQ(hit.has_value(), expected.has_value())
                << "ray from " << origin.x << "," << origin.y << "," << origin.z
                << (hit ? " hit " + hit->object->name() : std::string(" missed"));
            if (!hit) continue;
            EXPECT_EQ(hit->object, objects[expected->first]) << "ray from " << origin.x << "," << origin.z;
            EXPECT_NEAR(hit->distance, expected->second, 1e-3f);
        }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, RaycastMovedTest,
    ::testing::Values(
        MovedCase{"BodiesNudgedAcross",
                  {{{0, 0, 0}, true, {0.02f, 0, 0}}, {{2, 0, 5}, true, {1.98f, 0, 5.01f}},
                   {{-2, 0, 10}, false, {-2, 0, 10}}}},
        MovedCase{"BodiesCarriedFar",
                  {{{0, 0, 0}, true, {0, 0, 25}}, {{2, 0, 5}, true, {-3, 0, 12}},
                   {{-2, 0, 10}, false, {-2, 0, 10}}}},
        MovedCase{"StaticsCarriedAlong",
                  {{{0, 0, 0}, false, {0, 0, 20}}, {{3, 0, 0}, false, {3, 0, 1.2f}},
                   {{-3, 0, 4}, true, {-3, 0, 4}}}},
        MovedCase{"PlacesSwapped",
                  {{{0, 0, 0}, true, {0, 0, 8}}, {{0, 0, 8}, false, {0, 0, 0}},
                   {{1, 0, 3}, true, {-1, 0, 3}}, {{-1, 0, 3}, false, {1, 0, 3}}}},
        MovedCase{"OneInFrontOfAnother",
                  {{{0, 0, 20}, false, {0, 0, 20}}, {{0, 0, -3}, true, {0, 0, 19.5f}},
                   {{4, 0, 2}, true, {0.3f, 0, 2}}}},
        MovedCase{"MovedThenHidden",
                  {{{0, 0, 0}, true, {0, 0, 10}, true}, {{0, 0, 15}, false, {0, 0, 5}, true},
                   {{2, 0, 2}, true, {0, 0, 12}}}}),
    [](const auto& p) { return p.param.name; });

}  // namespace
}  // namespace ls
