// The ride moves the same at any frame rate: a catalog bike on the real physics world, ridden
// with the same throttle, tilt and steering buttons at 30, 60 and 120 frames a second.
#include <string>

#include "ride/camera_lean.h"
#include "ride/bike_catalog.h"
#include "ride/bike_factory.h"
#include "ride/input_system.h"
#include "ride/needle.h"
#include "ride/steering_wheel_lean.h"
#include "ride/wheel_rotator.h"
#include "ride_fixture.h"

namespace ls::test {
namespace {

// What one ride script did to the bike and its parts, measured from the frame the ride began.
struct Motion {
    float throttleRamp;   // speedFactor after 3 s of throttle
    float throttleRun;    // metres along z in those 3 s
    float tiltDrift;      // metres along x after 0.5 s of a 0.3 g tilt
    float tiltBars;       // handlebar yaw then, degrees
    float tiltLean;       // body roll then, degrees
    float tiltCamera;     // camera roll then, degrees
    float settledBars;    // handlebar yaw 0.5 s after the tilt ended
    float settledLean;    // body roll then
    float settledCamera;  // camera roll then
    float buttonInput;    // steerInput after holding the right button for 0.3 s
    float buttonBars;     // handlebar yaw then, degrees
    float buttonsSettled; // handlebar yaw 0.3 s after the button was released
    float wheelTurn;      // front wheel's turn in the 0.1 s after the throttle, degrees
    float needleSpeed;    // the needle's smoothed speed 0.1 s after the throttle ran
};

// Signed angle of a rotation about one of its own axes (small angles).
float Yaw(Quat q) { return glm::degrees(2.0f * std::asin(q.y) * (q.w < 0 ? -1.0f : 1.0f)); }
float Roll(Quat q) { return glm::degrees(2.0f * std::asin(q.z) * (q.w < 0 ? -1.0f : 1.0f)); }

class FrameRate : public RideTest, public ::testing::WithParamInterface<int> {
protected:
    void Seconds(double s) {
        const int frames = static_cast<int>(std::lround(s * GetParam()));
        for (int i = 0; i < frames; ++i) game.Frame(1.0 / GetParam());
    }

    Motion Ride() {
        // Bike 0 with the mass, drag and push it had when the reference values were measured,
        // so that retuning the catalog does not move them.
        static const BikeDef reference = [] {
            BikeDef b = LoadBikeCatalog().bikes[0];
            b.moveSpeed = 130000;
            b.mass = 12500;
            b.drag = 0.3f;
            b.sideGrip = 0;
            return b;
        }();
        game.store().SetInt("SteerMode", 1);  // tilt
        Object("Controls")->AddComponent<InputSystem>();
        const SceneObject* tmpl = BuildBikeTemplate(game, reference);
        SceneObject* root = game.Instantiate(*tmpl, {0, 0.43f, 100}, kIdentityQuat);
        auto* bike = root->GetComponent<BikeController>();
        Needle* needle = Object("Needle")->AddComponent<Needle>([](Needle& n) { n.rotationAxis = {0, 0, 1}; });
        auto* bars = root->GetComponentInChildren<SteeringWheelLean>();
        auto* wheels = root->GetComponent<WheelRotator>();
        SceneObject* cameraRoll = root->GetComponentInChildren<CameraLean>()->target.get();
        for (int i = 0; i < 600 * 4 && !bike->timer; ++i) game.Frame(1.0 / GetParam());
        EXPECT_TRUE(bike->timer);
        const Vec3 start = root->transform().position();
        const Quat barsStraight = bars->target->transform().localRotation();
        auto barsYaw = [&] { return Yaw(glm::inverse(barsStraight) * bars->target->transform().localRotation()); };
        auto lean = [&] { return Roll(bike->carBody->transform().localRotation()); };
        auto cameraLean = [&] { return Roll(cameraRoll->transform().localRotation()); };

        Motion m{};
        bike->isThrottle = true;
        Seconds(3);
        m.throttleRamp = bike->speedFactor;
        m.throttleRun = root->transform().position().z - start.z;
        bike->isThrottle = false;
        const Quat wheelStart = wheels->wheels[0]->transform().localRotation();
        Seconds(0.1);
        m.needleSpeed = needle->currentSpeed;
        m.wheelTurn = AngleBetween(wheelStart, wheels->wheels[0]->transform().localRotation());

        const float x0 = root->transform().position().x;
        game.input().SetAcceleration({0.3f, 0, 0});
        Seconds(0.5);
        m.tiltDrift = root->transform().position().x - x0;
        m.tiltBars = barsYaw();
        m.tiltLean = lean();
        m.tiltCamera = cameraLean();
        game.input().SetAcceleration({0, 0, 0});
        Seconds(0.5);
        m.settledBars = barsYaw();
        m.settledLean = lean();
        m.settledCamera = cameraLean();

        game.store().SetInt("SteerMode", 0);  // buttons
        InputSystem::Instance->UpdateSettings();
        const int held = static_cast<int>(std::lround(0.3 * GetParam()));
        for (int i = 0; i < held; ++i) {
            InputSystem::Instance->Steer(1);  // as the held button does every frame
            game.Frame(1.0 / GetParam());
        }
        m.buttonInput = bike->steerInput;
        m.buttonBars = barsYaw();
        InputSystem::Instance->SteerUp();
        Seconds(0.3);
        m.buttonsSettled = barsYaw();
        return m;
    }
};

// What the ride did at 60 frames a second before its steps became rates, and how far another rate
// may stray from it: a frame samples the inputs once, so motion that builds on an input still
// ramping up (the held steering button) lags or leads by up to a frame.
struct Expected {
    const char* what;
    float Motion::*field;
    float at60;
    float tolerance;  // relative, at other rates
};
constexpr Expected kExpected[] = {
    {"throttle ramp", &Motion::throttleRamp, 1080000.0f, 0.001f},
    {"throttle run", &Motion::throttleRun, 27.5052185f, 0.02f},
    {"tilt drift", &Motion::tiltDrift, 0.580123782f, 0.02f},
    {"tilt handlebar", &Motion::tiltBars, 3.14999986f, 0.001f},
    {"tilt lean", &Motion::tiltLean, -4.97253942f, 0.001f},
    {"tilt camera roll", &Motion::tiltCamera, -1.49220395f, 0.001f},
    {"settled handlebar", &Motion::settledBars, 0.231567398f, 0.001f},
    {"settled lean", &Motion::settledLean, -0.534264445f, 0.001f},
    {"settled camera roll", &Motion::settledCamera, -0.320288897f, 0.001f},
    {"button input", &Motion::buttonInput, 0.456772983f, 0.001f},
    {"button handlebar", &Motion::buttonBars, 6.88658619f, 0.06f},
    {"button handlebar settled", &Motion::buttonsSettled, 2.73609114f, 0.06f},
    {"wheel turn", &Motion::wheelTurn, 71.9999924f, 0.001f},
    {"needle speed", &Motion::needleSpeed, 23.247261f, 0.01f},
};

TEST_P(FrameRate, SameInputsGiveTheSameMotionAndSixtyGivesTheTunedValues) {
    const Motion m = Ride();
    for (const Expected& e : kExpected) {
        // At the reference rate the very values of the per-frame steps, but for rounding.
        const float tolerance = GetParam() == 60 ? 1e-6f : e.tolerance;
        EXPECT_NEAR(m.*e.field, e.at60, std::abs(e.at60) * tolerance) << e.what << " at " << GetParam() << " fps";
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, FrameRate, ::testing::Values(30, 60, 120),
                         [](const auto& rate) { return std::to_string(rate.param) + "fps"; });

}  // namespace
}  // namespace ls::test
