// The catalog's bikes built by the factory and ridden on the real physics world: what the
// controller's forces do to the body, and the engine sound that follows it.
#include <string>

#include "core/physics/collider.h"
#include "core/physics/rigid_body.h"
#include "core/render_components.h"
#include "ride/bike_catalog.h"
#include "ride/bike_factory.h"
#include "ride/camera_lean.h"
#include "ride/steering_wheel_lean.h"
#include "ride/vehicle_audio.h"
#include "ride/wheel_rotator.h"
#include "ride_fixture.h"

namespace ls::test {
namespace {

// Spawns the catalog's bikes through the factory, lets the real physics world move them and checks
// the body's speed, position and rotation, along with how each copy is wired. Spawn builds a
// template, instantiates it and keeps the copy's root and body for the test; StartRide then runs
// the countdown out, before which inputs have no effect. Forces added in a frame reach the
// velocity at a later physics step, so checks run several frames and mostly compare ranges or
// signs. The engine pitch cases need no catalog bike and set the velocity on a plain body.
const BikeCatalog& Catalog() {
    // Loaded on the first call and shared by every later one, so tests must treat it as read-only;
    // the const reference enforces that.
    static const BikeCatalog catalog = LoadBikeCatalog();
    return catalog;
}

class BikePhysicsTest : public RideTest {
protected:
    // A copy of catalog bike `n` at `at`, as the spawn point makes it.
    BikeController* Spawn(size_t n = 0, Vec3 at = {0, 0.43f, 100}) {
        // Each call builds its own template, so a test may spawn more than once; root and body
        // then refer to the latest copy.
        const SceneObject* tmpl = BuildBikeTemplate(game, Catalog().bikes[n]);
        root = game.Instantiate(*tmpl, at, kIdentityQuat);
        body = root->GetComponent<RigidBody>();
        return root->GetComponent<BikeController>();
    }
    void StartRide(BikeController* bike) {
        for (int i = 0; i < 600 && !bike->timer; ++i) Frames(1);
        ASSERT_TRUE(bike->timer);
    }

    // Neither pointer owns anything, and both are null until Spawn has run.
    SceneObject* root = nullptr;
    RigidBody* body = nullptr;
};

TEST_F(BikePhysicsTest, TemplateStaysOutOfTheSceneAndItsCopyIsWiredToItsOwnParts) {
    const SceneObject* tmpl = BuildBikeTemplate(game, Catalog().bikes[1]);
    // A template must not act as a bike in the scene: it neither claims BikeController::instance
    // nor turns up in a search by tag. Only the copy made below may do both.
    EXPECT_TRUE(tmpl->isTemplate());
    EXPECT_EQ(BikeController::instance, nullptr);
    EXPECT_EQ(game.FindWithTag("Player"), nullptr);

    BikeController* bike = Spawn(1);
    EXPECT_EQ(BikeController::instance, bike);
    EXPECT_EQ(game.FindWithTag("Player"), root);
    EXPECT_EQ(root->name(), Catalog().bikes[1].name);
    EXPECT_FLOAT_EQ(bike->moveSpeed, Catalog().bikes[1].moveSpeed);
    EXPECT_FLOAT_EQ(body->mass(), Catalog().bikes[1].mass);
    EXPECT_FLOAT_EQ(body->drag(), Catalog().bikes[1].drag);
    EXPECT_FALSE(body->isKinematic());
    // Rotation and height are frozen on the body, which leaves physics only the x and z movement.
    EXPECT_TRUE(HasAll(body->constraints(), Constraints::FreezeRotation | Constraints::FreezePositionY));
    ASSERT_NE(root->GetComponent<BoxCollider>(), nullptr);
    EXPECT_EQ(root->GetComponent<BoxCollider>()->size(), Catalog().bikes[1].colliderSize);

    // Every reference points into this copy, not into the template.
    for (SceneObject* part : {bike->carBody.get(), bike->parentCar.get(), bike->COM.get(), bike->carTransform.get(),
                              bike->CounterPanel.get(), &bike->StartTimer->object(),
                              &bike->handANim->object()})
        EXPECT_TRUE(part == root || part->IsChildOf(root)) << part->name();
    EXPECT_EQ(bike->carTransform.get(), root);
    EXPECT_EQ(bike->carBody->name(), kBikeBodyName);
    EXPECT_EQ(bike->parentCar->name(), kBikeUprightName);
    EXPECT_EQ(bike->StartTimer->text, "3");

    auto* engine = root->GetComponent<VehicleAudio>();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(VehicleAudio::_Instance, engine);
    EXPECT_EQ(engine->BikeAudio.get(), root->GetComponent<AudioSource>());
    EXPECT_EQ(engine->BikeAudio->clip, game.audio().Find("Engine"));
    EXPECT_TRUE(engine->BikeAudio->loop);
    EXPECT_FLOAT_EQ(engine->maxPitch, Catalog().bikes[1].engineMaxPitch);
    // Its overrun layer is its own second source, looping the overrun clip.
    ASSERT_TRUE(engine->OverrunAudio);
    EXPECT_EQ(&engine->OverrunAudio->object(), root);
    EXPECT_NE(engine->OverrunAudio.get(), engine->BikeAudio.get());
    EXPECT_EQ(engine->OverrunAudio->clip, game.audio().Find("EngineOverrun"));
    EXPECT_TRUE(engine->OverrunAudio->loop);

    auto* bars = root->GetComponentInChildren<SteeringWheelLean>();
    ASSERT_NE(bars, nullptr);
    EXPECT_TRUE(bars->target->IsChildOf(root));
    EXPECT_EQ(SteeringWheelLean::Instance, bars);
    auto* lean = root->GetComponentInChildren<CameraLean>();
    ASSERT_NE(lean, nullptr);
    EXPECT_TRUE(lean->target->IsChildOf(root));
    EXPECT_EQ(lean->target->name(), kBikeCameraRollName);
    auto* spin = root->GetComponent<WheelRotator>();
    ASSERT_NE(spin, nullptr);
    ASSERT_EQ(spin->wheels.size(), 2u);
    for (const auto& wheel : spin->wheels) EXPECT_TRUE(wheel->IsChildOf(root));
    std::vector<MeshRenderer*> meshes;
    root->GetComponentsInChildren(meshes);
    // A bike with its rider, not a box: body, wheels, bars, rider and helmet from their models.
    EXPECT_GE(meshes.size(), 6u);
    for (const MeshRenderer* m : meshes) EXPECT_NE(m->model, nullptr) << m->object().name();

    Frames(1);
    EXPECT_EQ(engine->bike.get(), bike);  // whose throttle loads the engine
    EXPECT_EQ(bike->rigid.get(), nullptr);  // taken when the ride begins
    StartRide(bike);
    EXPECT_EQ(bike->rigid.get(), body);
    EXPECT_EQ(body->centerOfMass(), Catalog().bikes[1].centerOfMass);
}

TEST_F(BikePhysicsTest, NothingDrivesTheBikeBeforeTheRideBegins) {
    BikeController* bike = Spawn();
    // Both inputs are held through the whole countdown and never released, so the movement after
    // StartRide comes from the ride beginning and not from a new input.
    bike->isThrottle = true;
    bike->steerInput = 1;
    RunFor(3.9);
    EXPECT_FALSE(bike->timer);
    EXPECT_NEAR(glm::length(body->velocity()), 0, 1e-4f);
    EXPECT_NEAR(root->transform().position().z, 100, 1e-3f);
    EXPECT_NEAR(root->transform().position().x, 0, 1e-3f);
    EXPECT_EQ(bike->currentSpeed, 0.0f);
    StartRide(bike);
    RunFor(0.5);
    EXPECT_GT(bike->currentSpeed, 1.0f);
}

// Every bike of the catalog: the throttle takes it past 43 within about 6 s and to a top
// speed between 70 and 100; coasting settles well below 43.
class CatalogTuning : public BikePhysicsTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(CatalogTuning, ThrottleAndCoastSpeeds) {
    BikeController* bike = Spawn(GetParam());
    StartRide(bike);
    bike->isThrottle = true;
    // -1 means 43 has not been reached; the first frame at or above it sets the time, so frame 300
    // gives 5 s.
    double passed43 = -1;
    // 1800 frames are 30 s, long enough for the bike to settle at its top speed, which is read
    // after the loop.
    for (int frame = 1; frame <= 30 * 60; ++frame) {
        Frames(1);
        if (passed43 < 0 && bike->currentSpeed >= 43) passed43 = frame * kFrame;
    }
    // Needed beside the upper bound: a bike that never reaches 43 leaves -1, which would pass the
    // check for at most 6 s.
    EXPECT_GT(passed43, 0);
    EXPECT_LE(passed43, 6.0);
    EXPECT_GE(bike->currentSpeed, 70);
    EXPECT_LE(bike->currentSpeed, 100);
    bike->isThrottle = false;
    RunFor(40);
    EXPECT_LT(bike->currentSpeed, 25);
    EXPECT_GT(bike->currentSpeed, 5);  // still pushed forward with twice moveSpeed
}

// Range leaves out its end, so this runs bikes 0 to 4; the bound has to follow the number of bikes
// in the catalog.
INSTANTIATE_TEST_SUITE_P(Bikes, CatalogTuning, ::testing::Range<size_t>(0, 5));

TEST_F(BikePhysicsTest, SteeringPushesSidewaysOnlyWhileThereIsInput) {
    BikeController* bike = Spawn();
    StartRide(bike);
    RunFor(1);
    EXPECT_NEAR(body->velocity().x, 0, 1e-3f);
    for (float input : {0.2f, -0.2f}) {
        SCOPED_TRACE(input);
        // Clears the sideways slide left from the previous direction, which would otherwise count
        // against this one. The forward speed is kept.
        body->SetVelocity({0, 0, body->velocity().z});
        bike->steerInput = input;
        Frames(10);
        EXPECT_GT(body->velocity().x * input, 0.1f);
        bike->steerInput = 0;
        Frames(2);  // a force added in a frame acts at the next physics step
        const float x = body->velocity().x;
        Frames(10);
        EXPECT_LT(std::abs(body->velocity().x), std::abs(x));  // only drag acts on it now
        // Drag may slow the slide but not reverse it, so the velocity still has the sign of the
        // input.
        EXPECT_GT(body->velocity().x * input, 0);
    }
}

TEST_F(BikePhysicsTest, OrientationIsPinnedToTheOneAtTheStart) {
    BikeController* bike = Spawn();
    StartRide(bike);
    // Read once the ride has begun; it is the rotation that every later frame is expected to
    // restore.
    const Quat start = bike->rotationTemp;
    // Three disturbances at once, a direct turn, a large torque and full steer, must all be undone
    // within five frames.
    body->SetRotation(Euler(0, 40, 10));
    body->AddTorque({0, 5e6f, 0});
    bike->steerInput = 1;
    Frames(5);
    EXPECT_LT(AngleBetween(root->transform().rotation(), start), 0.01f);
}

TEST_F(BikePhysicsTest, HeightIsHeldOnAPhysicsBody) {
    BikeController* bike = Spawn();
    StartRide(bike);
    root->transform().SetPosition({1, 2.5f, 120});
    Frames(3);
    // The height is set through the transform of an object that has a body, so this also shows
    // that physics does not bring the old height back.
    EXPECT_NEAR(root->transform().position().y, 0.43f, 1e-4f);
}

struct PitchCase {
    Vec3 velocity;
    float pitch;
};

class EnginePitch : public RideTest, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(EnginePitch, FollowsTheBodySpeed) {
    SceneObject* bike = Object("Bike");
    // Gravity would add a downward speed within the frame, and since all three axes count, it
    // would shift the pitch being measured.
    auto* rb = bike->AddComponent<RigidBody>([](RigidBody& b) { b.SetUseGravity(false); });
    auto* source = bike->AddComponent<AudioSource>();
    bike->AddComponent<VehicleAudio>([](VehicleAudio& v) {
        v.minSpeed = 5;
        v.maxSpeed = 50;
        v.minPitch = 0.8f;
        v.maxPitch = 1.2f;
    });
    // 0.95 differs from both pitch limits, so finding it again shows that the pitch was not
    // written at all.
    source->SetPitch(0.95f);  // what an exact bound leaves alone
    rb->SetVelocity(GetParam().velocity);
    Frames(1);
    EXPECT_NEAR(source->pitch(), GetParam().pitch, 1e-4f);
}

// Below 5 the pitch is 0.8 and above 50 it is 1.2. Speeds of exactly 5, here {3, 0, 4}, and
// exactly 50 match neither side and keep 0.95. {0, 12, 16} has length 20 and so equals the plain
// 20. The 0.9 there is not a straight line between the limits, which would give about 0.93.
INSTANTIATE_TEST_SUITE_P(Speeds, EnginePitch,
                         ::testing::Values(PitchCase{{0, 0, 4}, 0.8f}, PitchCase{{0, 0, 20}, 0.9f},
                                           PitchCase{{0, 12, 16}, 0.9f},  // all three axes count
                                           PitchCase{{0, 0, 60}, 1.2f}, PitchCase{{3, 0, 4}, 0.95f},
                                           PitchCase{{0, 0, 50}, 0.95f}));

}  // namespace
}  // namespace ls::test
