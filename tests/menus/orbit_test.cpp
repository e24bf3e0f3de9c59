// The garage's camera orbit, the pointer orbit camera and the showroom turntable.
#include <gtest/gtest.h>

#include <cmath>

#include "core/game.h"
#include "core/render_components.h"
#include "menus/bike_rotate.h"
#include "menus/mouse_orbit.h"
#include "menus/rotation_script.h"

namespace ls {
namespace {

// Steps camera and turntable components frame by frame and checks where they put their objects.
// Each fixture builds a new Game, so no speed or angle carries over between tests. Input set
// through game.input() is read by a later game.Frame, so a test sets it first and steps
// afterwards. Where a value eases toward its target the tests run many frames and allow a
// tolerance; where it jumps, one frame is enough.
constexpr double kFrame = 1.0 / 60;

class OrbitTest : public ::testing::Test {
protected:
    // The rig starts 5 units back and 1 up; the distance test measures those 5 from (0, 1, 0), the
    // point at the rig's own height.
    OrbitTest() {
        stand = game.CreateObject("Stand");
        rig = game.CreateObject("Rig");
        rig->transform().SetPosition({0, 1, -5});
        camera = game.CreateObject("Camera", rig)->AddComponent<Camera>();
        camera->fieldOfView = 60;
        orbit = rig->AddComponent<RotationScript>([&](RotationScript& r) { r.vehicleRoot = stand; });
    }
    // Yaw of the rig around the stand, degrees.
    float Bearing() const {
        // Measured around the world origin from +z toward +x, so the starting place (0, 1, -5)
        // reads 180 degrees, right where the angle jumps to -180.
        const Vec3 p = rig->transform().position();
        return glm::degrees(std::atan2(p.x, p.z));
    }
    void Drag(float dx) {
        game.input().SetTouches({Touch{0, TouchPhase::Moved, {100, 100}, {dx, 0}}});
        game.Frame(kFrame);
    }
    Game game;
    SceneObject *stand, *rig;
    Camera* camera;
    RotationScript* orbit;
};

TEST_F(OrbitTest, LeftAloneTheCameraCirclesSlowlyAndKeepsItsDistance) {
    game.Frame(kFrame);
    const float before = Bearing();
    for (int i = 0; i < 600; ++i) game.Frame(kFrame);
    EXPECT_NEAR(orbit->x, orbit->cameraRotateSpeed * 0.02f, 1e-3f);
    // Undoes that jump: from 179 to -121 the plain difference is -300, which becomes 60.
    const float turned = std::remainder(Bearing() - before, 360.0f);
    EXPECT_GT(std::abs(turned), 30.0f) << "about 0.1 degrees a frame";
    EXPECT_NEAR(glm::length(rig->transform().position() - Vec3{0, 1, 0}), 5.0f, 1e-3f);
    EXPECT_NEAR(camera->fieldOfView, orbit->FieldOfView, 0.5f) << "eases toward the held field of view";
}

TEST_F(OrbitTest, ADragSetsSpeedAndDirectionClampedToTwoPixels) {
    for (int i = 0; i < 120; ++i) Drag(-40);  // a fast drag to the left counts as -2 pixels
    EXPECT_NEAR(orbit->x, -2 * orbit->cameraRotateSpeed, 0.1f);
    EXPECT_FLOAT_EQ(camera->fieldOfView, orbit->FieldOfView);
    // One pixel is under the cap and counts as it is, so the turn must reverse and settle at 1 *
    // cameraRotateSpeed.
    for (int i = 0; i < 120; ++i) Drag(1);
    EXPECT_NEAR(orbit->x, orbit->cameraRotateSpeed, 0.1f);
}

TEST_F(OrbitTest, AHeldStillTouchOrTwoFingersDoNotDrag) {
    for (int i = 0; i < 60; ++i) Drag(2);
    const float speed = orbit->x;
    game.input().SetTouches({Touch{0, TouchPhase::Stationary, {100, 100}, {0, 0}}});
    game.Frame(kFrame);
    EXPECT_FLOAT_EQ(orbit->x, speed) << "a touch that did not move leaves the speed";
    // Both fingers report the same 2-pixel move that built up the speed above, so only the number
    // of touches can explain the drop.
    game.input().SetTouches({Touch{0, TouchPhase::Moved, {0, 0}, {2, 0}}, Touch{1, TouchPhase::Moved, {9, 9}, {2, 0}}});
    game.Frame(kFrame);
    EXPECT_LT(orbit->x, speed) << "two fingers ease back toward the idle turn";
}

class MouseOrbitTest : public ::testing::Test {
protected:
    MouseOrbitTest() {
        target = game.CreateObject("Target");
        cam = game.CreateObject("Cam");
        orbit = cam->AddComponent<MouseOrbit>([&](MouseOrbit& m) { m.target = target; });
        game.Frame(kFrame);
    }
    Game game;
    SceneObject *target, *cam;
    MouseOrbit* orbit;
};

TEST_F(MouseOrbitTest, AutoRotateTurnsEveryFrameAndIgnoresDrags) {
    orbit->SetCanDrag(true);
    // If the drag counted, x would also move by 3 * xSpeed * 0.02.
    game.input().SetAxis("Mouse X", 3);
    const float x = orbit->x;
    game.Frame(kFrame);
    EXPECT_FLOAT_EQ(orbit->x, x + orbit->rotatespeed);
    EXPECT_NEAR(glm::length(cam->transform().position() - target->transform().position()), orbit->distance, 1e-3f);
}

TEST_F(MouseOrbitTest, WithoutAutoRotateItFollowsDragsOnlyWhileDragging) {
    orbit->AutoRotate = false;
    game.input().SetAxis("Mouse X", 1);
    float x = orbit->x;
    game.Frame(kFrame);
    EXPECT_FLOAT_EQ(orbit->x, x + orbit->rotatespeed) << "turns by itself while it cannot be dragged";
    orbit->SetCanDrag(true);
    x = orbit->x;
    game.Frame(kFrame);
    EXPECT_FLOAT_EQ(orbit->x, x + 1 * orbit->xSpeed * 0.02f);
}

TEST_F(MouseOrbitTest, PitchStaysWithinItsLimits) {
    orbit->AutoRotate = false;
    orbit->SetCanDrag(true);
    // The limits are checked after every frame, so a brief overshoot fails too. The second
    // direction starts where the first left the pitch.
    for (const float axis : {-50.0f, 50.0f}) {
        game.input().SetAxis("Mouse Y", axis);
        for (int i = 0; i < 30; ++i) {
            game.Frame(kFrame);
            EXPECT_GE(orbit->y, orbit->yMinLimit);
            EXPECT_LE(orbit->y, orbit->yMaxLimit);
        }
    }
}

struct ClampCase {
    float angle, min, max, expected;
};

class ClampAngle : public ::testing::TestWithParam<ClampCase> {};

TEST_P(ClampAngle, WrapsOnceThenClamps) {
    const ClampCase c = GetParam();
    EXPECT_FLOAT_EQ(MouseOrbit::ClampAngle(c.angle, c.min, c.max), c.expected);
}

// -370 gains one turn and gives -10, 400 loses one and gives 40, and both then lie inside the
// limits. -350 comes back unchanged between -400 and 400, because only angles beyond a full turn
// are wrapped.
INSTANTIATE_TEST_SUITE_P(Angles, ClampAngle,
                         ::testing::Values(ClampCase{30, -20, 80, 30}, ClampCase{-30, -20, 80, -20},
                                           ClampCase{100, -20, 80, 80}, ClampCase{-370, -20, 80, -10},
                                           ClampCase{400, -20, 80, 40}, ClampCase{-350, -400, 400, -350}));

TEST(BikeRotateTest, WrapsBothWaysAndNamesTheModel) {
    Game game;
    SceneObject* rig = game.CreateObject("Rig");
    std::vector<Ref<SceneObject>> models;
    for (int i = 0; i < 3; ++i) {
        SceneObject* m = game.CreateObject("Model" + std::to_string(i));
        m->transform().SetPosition({static_cast<float>(i) * 4, 0, 0});
        models.emplace_back(m);
    }
    SceneObject* label = game.CreateObject("Name");
    Label* name = label->AddComponent<Label>();
    BikeRotate* turntable = rig->AddComponent<BikeRotate>([&](BikeRotate& b) {
        b.bikes = models;
        b.root = rig;
        b.BikeNameUI = name;
    });
    game.Frame(kFrame);
    // Right steps down and Left steps up: 0 wraps to 2, then back to 0 and on to 1. The label
    // shows the index plus one.
    turntable->Right();
    EXPECT_EQ(turntable->currentBike, 2);
    EXPECT_EQ(name->text, "Motorbike 3");
    turntable->Left();
    EXPECT_EQ(turntable->currentBike, 0);
    turntable->Left();
    EXPECT_EQ(turntable->currentBike, 1);
    EXPECT_EQ(name->text, "Motorbike 2");
    for (int i = 0; i < 120; ++i) game.Frame(kFrame);
    EXPECT_NEAR(rig->transform().position().x, 4, 0.01f) << "the rig eases in front of the model";
    EXPECT_GT(AngleBetween(models[1]->transform().rotation(), kIdentityQuat), 10.0f) << "the current model turns";
    // Model 1 is set straight and model 0 to 45 degrees, so an angle carried over from model 0
    // would show on model 1. No frame runs after Right, which keeps the turntable's own turning
    // out of the result.
    models[1]->transform().SetLocalEulerAngles({0, 0, 0});
    models[0]->transform().SetLocalEulerAngles({0, 45, 0});
    turntable->Right();
    EXPECT_NEAR(AngleBetween(models[1]->transform().rotation(), kIdentityQuat), 0, 1e-3f);
}

}  // namespace
}  // namespace ls
