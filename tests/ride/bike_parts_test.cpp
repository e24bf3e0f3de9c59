// The speed needle and the wheel spinners.
#include "ride/needle.h"
#include "ride/wheel_rotator.h"
#include "ride_fixture.h"

namespace ls::test {
namespace {

struct NeedleCase {
    float speed, axisZ, angle;  // degrees about z
};

class NeedleAngle : public RideTest, public ::testing::WithParamInterface<NeedleCase> {};

TEST_P(NeedleAngle, TurnsWithTheSmoothedSpeed) {
    const NeedleCase c = GetParam();
    BareBike bike = MakeBareBike();
    bike.controller->SetEnabled(false);  // so the test sets its speed
    SceneObject* dial = Object("Dial");
    dial->transform().SetRotation(Euler(0, 30, 0));
    SceneObject* hand = Object("Needle", true, dial);
    hand->transform().SetLocalRotation(Euler(10, 0, 0));
    Needle* needle = hand->AddComponent<Needle>([&](Needle& n) { n.rotationAxis = {0, 0, c.axisZ}; });
    Frames(1);
    const Quat original = needle->originalRotation;
    EXPECT_LT(AngleBetween(original, Euler(10, 0, 0)), 1e-3f);  // its own local rotation
    bike.controller->currentSpeed = c.speed;
    Frames(1);
    EXPECT_NEAR(needle->currentSpeed, c.speed / 6, 1e-3f);  // closes frame time x 10 of the gap
    Frames(300);
    EXPECT_LT(AngleBetween(hand->transform().localRotation(), original * Euler(21, 0, c.angle)), 0.01f);
    // On a dial yawed 30 degrees the needle turns with the dial once, not twice.
    EXPECT_LT(AngleBetween(hand->transform().rotation(), Euler(0, 30, 0) * original * Euler(21, 0, c.angle)), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, NeedleAngle,
                         ::testing::Values(NeedleCase{100, 1, 50}, NeedleCase{0, 1, 0}, NeedleCase{200, 1, 100},
                                           NeedleCase{400, 1, 200},  // past maxVel nothing stops it
                                           NeedleCase{100, -1, -50}, NeedleCase{100, 0.5f, 25}));

TEST_F(RideTest, WheelsTurnAFixedStepPerSixtiethOfASecondWhateverTheFrameRate) {
    SceneObject* front = Object("Front");
    SceneObject* rear = Object("Rear");
    rear->transform().SetLocalRotation(Euler(0, 0, 90));
    Object("Spinner")->AddComponent<WheelRotator>([&](WheelRotator& w) {
        w.wheels = {front, rear, nullptr};  // a missing wheel is skipped
        w.speed = 12;
        w.direction = {0, 1, 0};
    });
    game.Frame(1.0 / 30);   // two sixtieths: 24 degrees
    game.Frame(1.0 / 120);  // half a sixtieth: 6 more
    EXPECT_LT(AngleBetween(front->transform().localRotation(), Euler(0, 30, 0)), 1e-3f);
    // About the wheel's own axes.
    EXPECT_LT(AngleBetween(rear->transform().localRotation(), Euler(0, 0, 90) * Euler(0, 30, 0)), 1e-3f);
}

}  // namespace
}  // namespace ls::test
