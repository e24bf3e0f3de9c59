// The world keeps, for each moved transform, the records found below it, and walks the scene
// again only when that may have changed: each case changes what is below a holder that has
// already been moved (so its list is kept), moves the holder again, and checks that rays see
// every collider below it where it now is, and nothing that left.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "support/physics_fixture.h"

namespace ls {
namespace {

constexpr float kReach = 100;

// holder (no physics) ── car (kinematic body) ── side (a solid 6 m to the car's right)
//                    └── wall (static, 6 m to the left)
struct HeldScene {
    Game game;
    SceneObject* holder = game.CreateObject("holder");
    SceneObject* car = test::MakeBox(
        game, "car", {.collider = false, .body = true, .kinematic = true, .parent = holder});
    SceneObject* side = test::MakeBox(game, "side", {.position = {6, 0, 0}, .parent = car});
    SceneObject* wall = test::MakeBox(game, "wall", {.position = {-6, 0, 0}, .parent = holder});

    // Moves the holder to `z` along the road and runs a frame.
    void MoveTo(float z) {
        holder->transform().SetPosition({0, 0, z});
        game.Frame(test::kStep);
    }
    std::optional<RaycastHit> Cast(float z, float x) {
        return game.physics().Raycast({0, 0, z}, {x, 0, 0}, kReach);
    }
};

struct ListingCase {
    std::string name;
    // Changes the scene after the holder's list was made; returns the object a ray to the
    // right at the holder's new place should meet, and one to the left.
    std::function<std::pair<SceneObject*, SceneObject*>(HeldScene&)> change;
};

class MovedListingTest : public ::testing::TestWithParam<ListingCase> {};

TEST_P(MovedListingTest, RaysSeeWhatIsBelowTheMovedHolderNow) {
    HeldScene scene;
    scene.game.Frame(test::kStep);
    for (float z : {10.0f, 20.0f}) scene.MoveTo(z);  // the holder's list is made and used
    ASSERT_TRUE(scene.Cast(20, 1).has_value());
    const auto [right, left] = GetParam().change(scene);
    scene.MoveTo(40);
    scene.MoveTo(50);
    const auto seenRight = scene.Cast(50, 1);
    const auto seenLeft = scene.Cast(50, -1);
    EXPECT_EQ(seenRight ? seenRight->object : nullptr, right);
    EXPECT_EQ(seenLeft ? seenLeft->object : nullptr, left);
    if (seenRight) {
        EXPECT_NEAR(seenRight->distance, 5.5f, 1e-4f);
    }
    if (seenLeft) {
        EXPECT_NEAR(seenLeft->distance, 5.5f, 1e-4f);
    }
    // Nothing stayed behind where the holder was.
    EXPECT_FALSE(scene.Cast(20, 1).has_value());
    EXPECT_FALSE(scene.Cast(20, -1).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, MovedListingTest,
    ::testing::Values(
        ListingCase{"Nothing",
                    [](HeldScene& s) {
                        return std::pair{s.car, s.wall};
                    }},
        ListingCase{
            "AStaticColliderGivenToTheHolder",
            [](HeldScene& s) {
                s.game.Remove(s.wall);
                SceneObject* post = test::MakeBox(s.game, "post", {.position = {-6, 0, 30}});
                s.game.Frame(test::kStep);  // the post joins the world
                s.MoveTo(30);               // the holder listed again, without it
                post->SetParent(s.holder);
                return std::pair{s.car, post};
            }},
        ListingCase{"AColliderMadeBelowTheHolder",
                    [](HeldScene& s) {
                        s.game.Remove(s.wall);
                        SceneObject* post = test::MakeBox(
                            s.game, "post", {.position = {-6, 0, 20}, .parent = s.holder});
                        return std::pair{s.car, post};
                    }},
        ListingCase{"ASolidRemovedFromTheCar",
                    [](HeldScene& s) {
                        s.game.Remove(s.side);
                        return std::pair{static_cast<SceneObject*>(nullptr), s.wall};
                    }},
        ListingCase{"ASolidMovedWithinTheCar",
                    [](HeldScene& s) {
                        // Moved back and forth within the car, the holder moving between.
                        s.side->transform().SetLocalPosition({9, 0, 0});
                        s.MoveTo(30);
                        const auto hit = s.Cast(30, 1);
                        EXPECT_NEAR(hit ? hit->distance : 0, 8.5f, 1e-4f);
                        s.side->transform().SetLocalPosition({6, 0, 0});
                        return std::pair{s.car, s.wall};
                    }},
        ListingCase{"ACarTakenFromTheHolder",
                    [](HeldScene& s) {
                        s.car->SetParent(nullptr);
                        s.car->transform().SetPosition({0, 0, 20});
                        s.car->transform().SetPosition({0, 0, 80});
                        return std::pair{static_cast<SceneObject*>(nullptr), s.wall};
                    }},
        ListingCase{"TheCarHiddenWhileTheHolderMovesThenShown",
                    [](HeldScene& s) {
                        s.car->SetActive(false);
                        s.MoveTo(30);
                        s.car->SetActive(true);
                        return std::pair{s.car, s.wall};
                    }},
        ListingCase{
            "TheCarRemovedAndItsStorageUsedAgain",
            [](HeldScene& s) {
                s.game.Remove(s.car);
                s.game.Frame(test::kStep);  // storage released to be used again
                SceneObject* car = test::MakeBox(
                    s.game, "car2",
                    {.collider = false, .body = true, .kinematic = true, .parent = s.holder});
                SceneObject* side = test::MakeBox(s.game, "side2", {.parent = car});
                car->transform().SetLocalPosition({0, 0, 0});
                side->transform().SetLocalPosition({6, 0, 0});
                return std::pair{car, s.wall};
            }}),
    [](const auto& p) { return p.param.name; });

}  // namespace
}  // namespace ls
