// Traffic car behaviour: the look-ahead, the lane change and its side sensors, touching
// another car, a car handed out again, and the companion components.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>

#include "core/render_components.h"
#include "world/destroy_by_distance.h"
#include "world/light_flasher.h"
#include "world/traffic_car_wheel.h"
#include "world_fixture.h"

namespace ls::test {
namespace {

class TrafficCarTest : public WorldTest {
protected:
    static TrafficCar* Driver(SceneObject* car) { return car->GetComponent<TrafficCar>(); }
    static RigidBody* BodyOf(SceneObject* car) { return car->GetComponent<RigidBody>(); }
    // Looks at the indicator's own switch, so the answer does not depend on whether the car above
    // it is shown.
    static bool Lit(SceneObject* car, const char* indicator) { return car->Find(indicator)->activeSelf(); }
    // A still obstacle whose origin is `ahead` metres in front of the car's look-ahead spot.
    SceneObject* ObstacleAhead(SceneObject* car, float ahead) {
        // Measured from RaySpot and not from the car's origin, because the look-ahead starts
        // there. With ahead = 5 the tests below see moveSpeed settle at 5.
        const Vec3 spot = car->Find("RaySpot")->transform().position();
        // Wide, so that a car changing lane stays behind it.
        return Body("Obstacle", spot + Vec3(0, 0, ahead), {20, 1.5f, 1}, "Untagged", true);
    }
};

TEST_F(TrafficCarTest, EasesOffBehindABodyAndTakesUpItsSpeedAtOnceWhenClear) {
    SceneObject* car = MakeCar(*MakeCarTemplate("Car", 20), {0, 0, 0});
    TrafficCar* driver = Driver(car);
    driver->isActive = false;  // stays put; it still looks ahead
    SceneObject* obstacle = ObstacleAhead(car, 5);
    Run(5);
    EXPECT_EQ(driver->startSpeed, 20);
    // Behind the obstacle moveSpeed eases from 20 to 5 while the drag rises from 1 to 3.
    // startSpeed keeps the original 20, which is what the car goes back to.
    EXPECT_NEAR(driver->moveSpeed, 5, 0.01);
    EXPECT_NEAR(BodyOf(car)->drag(), 3, 0.01);

    game.Remove(obstacle);
    // Long enough for one new look but too short for the drag to settle: the speed returns in one
    // step, the drag by degrees.
    Run(0.1);
    EXPECT_EQ(driver->moveSpeed, 20);
    EXPECT_GT(BodyOf(car)->drag(), 2);  // the drag only eases back
    Run(5);
    EXPECT_NEAR(BodyOf(car)->drag(), 1, 0.01);
}

// The look-ahead eases the same at any frame rate, whether it looks at an interval or every frame.
struct LookRate {
    int fps;
    float interval;  // raycastUpdate, seconds
};

class LookAheadRate : public TrafficCarTest, public ::testing::WithParamInterface<LookRate> {};

// Easing must depend on time passed and not on the number of frames: at 30 fps one frame has to
// close as much of the gap as two frames do at 60.
TEST_P(LookAheadRate, EasesAsAt60FramesASecond) {
    const LookRate c = GetParam();
    SceneObject* car = MakeCar(*MakeCarTemplate("Car", 20), {0, 0, 0});
    TrafficCar* driver = Driver(car);
    driver->isActive = false;
    driver->raycastUpdate = c.interval;
    ObstacleAhead(car, 5);
    // Ends halfway between the looks due at 0.4 and 0.5 s, so a frame of rounding does not change
    // their number. At 60 fps it is 27 frames.
    Run(0.45, 1.0 / c.fps);
    // As at 60 fps: with looks every 0.1 s four looks each closing a sixth of the gap from 20
    // toward 5; with looks every frame 27.
    const float left = std::pow(5.0f / 6, c.interval > 0 ? 4.0f : 27.0f);
    // Four looks leave (5/6)^4, about 0.48 of the gap, so the speed is about 12.2 and the drag
    // about 2.04. After 27 looks under 0.01 is left, giving about 5.1 and 2.99.
    EXPECT_NEAR(driver->moveSpeed, 5 + 15 * left, 0.15f) << c.fps << " fps";
    EXPECT_NEAR(BodyOf(car)->drag(), 3 - 2 * left, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Rates, LookAheadRate,
                         ::testing::Values(LookRate{30, 0.1f}, LookRate{60, 0.1f}, LookRate{120, 0.1f},
                                           LookRate{30, 0}, LookRate{60, 0}, LookRate{120, 0}));

TEST_F(TrafficCarTest, PushesItselfForwardOnlyWhileActive) {
    SceneObject* t = MakeCarTemplate("Car", 2);
    SceneObject* idle = MakeCar(*t, {-20, 0, 0});
    SceneObject* driving = MakeCar(*t, {20, 0, 0});
    Driver(idle)->isActive = false;
    Run(2);
    // Compared exactly, since an inactive car must not be pushed at all. The driving car has some
    // tolerance in x because it is really moving.
    EXPECT_EQ(idle->transform().position(), Vec3(-20, 0, 0));
    EXPECT_GT(driving->transform().position().z, 1);
    EXPECT_NEAR(driving->transform().position().x, 20, 1e-3);
}

// ByDraw means both lanes are open and the car's own random draw picks the side.
enum class Change { Left, Right, None, ByDraw };

struct LaneChangeCase {
    const char* name;
    const char* leftTag;  // what stands in the lane to the left; "" nothing
    const char* rightTag;
    Change change;
};

class LaneChangeTest : public TrafficCarTest, public ::testing::WithParamInterface<std::tuple<LaneChangeCase, int>> {
protected:
    // A blocker running along the lane beside the car, clear of the car when it changes lane.
    void Blocker(const char* tag, float x) {
        // Traffic cars are made as bodies and other tags as plain boxes; an empty tag places
        // nothing and leaves that lane clear.
        if (std::string(tag) == "Traffic Car") Body("Blocker", {x, 0, 0}, {1, 1.5f, 40}, tag, true);
        else if (*tag) Box("Blocker", {x, 0, 0}, {1, 1.5f, 40}, tag, false);
    }
};

TEST_P(LaneChangeTest, ChangesOnceIntoAClearLaneWithItsIndicator) {
    const auto& [c, seed] = GetParam();
    // Seeding before the car exists makes its draw repeatable. Each layout runs with four seeds,
    // so a result that holds only for one draw does not pass by luck.
    game.random().Seed(static_cast<uint64_t>(seed));
    Blocker(c.leftTag, -6);
    Blocker(c.rightTag, 6);
    SceneObject* car = MakeCar(*MakeCarTemplate("Car", 0), {0, 0, 0});
    TrafficCar* driver = Driver(car);
    // With this setting the decision falls after 0.9 s and before 1.4 s, which is why the test
    // looks just before and just after. The car's speed of 0 keeps it beside the blockers
    // throughout.
    driver->sideMovingRandomize = 1;
    Run(0.9);
    EXPECT_FALSE(driver->moveLeft || driver->moveRight);
    Run(0.5);

    Change expected = c.change;
    // The draw is read back from the car instead of being predicted: 1 means left, anything else
    // right.
    if (expected == Change::ByDraw) expected = driver->randomValue == 1 ? Change::Left : Change::Right;
    EXPECT_EQ(driver->moveLeft, expected == Change::Left);
    EXPECT_EQ(driver->moveRight, expected == Change::Right);
    EXPECT_EQ(Lit(car, "IndicateLeft"), expected == Change::Left);
    EXPECT_EQ(Lit(car, "IndicateRight"), expected == Change::Right);

    // A sideways step is 4 * kFrame, or 4 m a second, so a lane of 4 m takes about a second and
    // this run sees it finished.
    Run(2);
    const float x = car->transform().position().x;
    if (expected == Change::None) {
        EXPECT_EQ(x, 0);
    } else {
        // Folds both directions into one check: a car that went left to x = -4.02 gives 4.02.
        const float side = expected == Change::Left ? -1.0f : 1.0f;
        // One lane width, overshooting by at most one frame's step.
        EXPECT_GE(side * x, 4);
        EXPECT_LE(side * x, 4 + 4 * kFrame + 1e-4);
    }
    EXPECT_FALSE(Lit(car, "IndicateLeft"));
    EXPECT_FALSE(Lit(car, "IndicateRight"));
    // Time for further decisions, if there were any. x is compared exactly, so even a small second
    // move would fail.
    Run(8);
    EXPECT_EQ(car->transform().position().x, x);  // once in its life
}

// Counts how often its object is shown.
class Wakes : public Behaviour {
public:
    LS_COMPONENT(Wakes)
    int count = 0;
    void OnEnable() override { ++count; }
};

// Once its lane width is covered, a car's indicators stay dark: neither is shown again, not
// even for a moment within a frame, which would wake the lights below it every frame.
TEST_F(TrafficCarTest, IndicatorsStayDarkOnceAChangeIsDone) {
    for (const bool toRight : {true, false}) {
        SceneObject* car = MakeCar(*MakeCarTemplate("Car", 0), {toRight ? -4.0f : 4.0f, 0, 0});
        TrafficCar* driver = Driver(car);
        Run(0.1);
        driver->moveRight = toRight;
        driver->moveLeft = !toRight;
        // The distance covered is the gap between this and the car's x: from -8 to -4 is 4 m, one
        // lane width. The change therefore counts as finished on the next frame, although its
        // direction flag is still set.
        driver->sideMoveTemp = toRight ? -8.0f : 8.0f;  // a lane width covered already
        // Counting wakes catches an indicator that is switched on and off again within one frame;
        // the Lit checks at the end would miss that.
        auto* left = car->Find("IndicateLeft")->AddComponent<Wakes>();
        auto* right = car->Find("IndicateRight")->AddComponent<Wakes>();
        Run(1);
        EXPECT_EQ(left->count, 0) << (toRight ? "right" : "left");
        EXPECT_EQ(right->count, 0) << (toRight ? "right" : "left");
        EXPECT_FALSE(Lit(car, "IndicateLeft"));
        EXPECT_FALSE(Lit(car, "IndicateRight"));
        EXPECT_EQ(car->transform().position().x, toRight ? -4.0f : 4.0f);
    }
}

// "Road" bodies block only right-hand changes.
INSTANTIATE_TEST_SUITE_P(
    Sides, LaneChangeTest,
    ::testing::Combine(::testing::Values(LaneChangeCase{"Clear", "", "", Change::ByDraw},
                                         LaneChangeCase{"CarLeft", "Traffic Car", "", Change::Right},
                                         LaneChangeCase{"CarRight", "", "Traffic Car", Change::Left},
                                         LaneChangeCase{"CarsBothSides", "Traffic Car", "Traffic Car", Change::None},
                                         LaneChangeCase{"RoadRight", "", "Road", Change::Left},
                                         LaneChangeCase{"RoadLeft", "Road", "", Change::ByDraw},
                                         LaneChangeCase{"CarLeftRoadRight", "Traffic Car", "Road", Change::None}),
                       ::testing::Values(1, 2, 3, 4)),
    [](const auto& p) { return std::string(std::get<0>(p.param).name) + "_" + std::to_string(std::get<1>(p.param)); });

TEST_F(TrafficCarTest, SensorFreesTheLaneWhenABodyLeaves) {
    SceneObject* car = MakeCar(*MakeCarTemplate("Car", 0), {0, 0, 0});
    SceneObject* other = Body("Other", {6, 0, 0}, {1, 1.5f, 4}, "Traffic Car", true);
    Run(0.2);
    EXPECT_FALSE(Driver(car)->canRight);
    EXPECT_TRUE(Driver(car)->canLeft);
    // The body is placed elsewhere in one step instead of driving out, and the sensor must still
    // notice that it has left. canLeft was true all along, so each side keeps its own state.
    other->transform().SetPosition({30, 0, 0});
    Run(0.2);
    EXPECT_TRUE(Driver(car)->canRight);
}

TEST_F(TrafficCarTest, TwoTouchingCarsBothLeaveTheRoad) {
    SceneObject* t = MakeCarTemplate("Car", 0);
    SceneObject* behind = MakeCar(*t, {0, 0, 0});
    SceneObject* ahead = MakeCar(*t, {0, 0, 8});
    SceneObject* elsewhere = MakeCar(*t, {30, 0, 0});
    Frames(1);
    // Only the car behind is given speed, yet the one it runs into must leave too. The third car
    // shows that the touch affects just the pair.
    BodyOf(behind)->SetVelocity({0, 0, 10});
    Run(1);
    EXPECT_FALSE(behind->activeSelf());
    EXPECT_FALSE(ahead->activeSelf());
    EXPECT_TRUE(elsewhere->activeSelf());
}

TEST_F(TrafficCarTest, TouchingANonTrafficBodyKeepsTheCarOnTheRoad) {
    SceneObject* car = MakeCar(*MakeCarTemplate("Car", 0), {0, 0, 0});
    // The same push as in the test above, but into an untagged body: the tag of what is touched
    // decides whether the car goes.
    Body("Crate", {0, 0, 8}, {2, 1.5f, 1}, "Untagged", true);
    Frames(1);
    BodyOf(car)->SetVelocity({0, 0, 10});
    Run(1);
    EXPECT_TRUE(car->activeSelf());
}

TEST_F(TrafficCarTest, ShownAndHiddenItStandsUpright) {
    SceneObject* car = MakeCar(*MakeCarTemplate("Car", 0), {0, 0, 0});
    car->transform().SetRotation(Euler(0, 30, 10));
    car->SetActive(false);
    EXPECT_LT(AngleBetween(car->transform().rotation(), kIdentityQuat), 0.01f);
    // Tilted again while hidden. Without this the rotation would still be upright from hiding, and
    // the check after showing would prove nothing.
    car->transform().SetRotation(Euler(0, 30, 10));
    car->SetActive(true);
    EXPECT_LT(AngleBetween(car->transform().rotation(), kIdentityQuat), 0.01f);
}

TEST_F(TrafficCarTest, CarHandedOutAgainDrivesAsANewOne) {
    SceneObject* car = MakeCar(*MakeCarTemplate("Car", 1), {0, 0, 0});
    TrafficCar* driver = Driver(car);
    driver->sideMovingRandomize = 1;
    // Holding z keeps the gap to the obstacle constant while the look-ahead changes the speed; x
    // stays free for the lane change.
    BodyOf(car)->SetConstraints(Constraints::FreezePositionZ | Constraints::FreezeRotation);
    SceneObject* obstacle = ObstacleAhead(car, 5);
    Run(1.5);  // looking ahead, and half way through a lane change
    // These three make sure that the car really carries used state before it is hidden, as
    // otherwise the reset checks below would pass without any reset.
    ASSERT_TRUE(driver->moveLeft || driver->moveRight);
    ASSERT_NE(driver->moveSpeed, driver->startSpeed);
    ASSERT_NE(BodyOf(car)->drag(), 1);

    car->SetActive(false);
    game.Remove(obstacle);
    Run(1);
    car->transform().SetPosition({0, 0, 100});
    car->SetActive(true);
    // Checked before another frame runs, so the reset has to happen in the act of showing the car
    // and not in a later update.
    EXPECT_FALSE(driver->moveLeft || driver->moveRight);
    EXPECT_FALSE(Lit(car, "IndicateLeft"));
    EXPECT_FALSE(Lit(car, "IndicateRight"));
    EXPECT_EQ(driver->moveSpeed, driver->startSpeed);
    EXPECT_EQ(BodyOf(car)->drag(), 1);

    ObstacleAhead(car, 5);
    Run(0.5);
    // startSpeed is 1 here, so a gap of 5 makes the car speed up. Between 1 and 4.5 means it is
    // easing again from its start and has not yet arrived.
    EXPECT_LT(driver->moveSpeed, driver->startSpeed * 4.5f);  // eased again, toward 5
    EXPECT_GT(driver->moveSpeed, driver->startSpeed);
    // Now 1.2 s after being shown, past the point where a new car decides on its lane change.
    Run(0.7);
    EXPECT_TRUE(driver->moveLeft || driver->moveRight);  // a new lane decision
    Run(2);
    // Measured from x = 0, where the car was put before being shown, so the second change is again
    // one full lane and not the rest of the first.
    EXPECT_NEAR(std::abs(car->transform().position().x), 4, 4 * kFrame + 1e-3);
}

// Hiding by distance from the bike.
struct DistanceCase {
    // A negative value puts the car ahead: -400 with the bike at 500 gives z = 900.
    float behind;  // metres behind the bike
    bool hidden;
};

class DestroyByDistanceTest : public TrafficCarTest, public ::testing::WithParamInterface<DistanceCase> {};

// The limit of 300 is itself hidden, and distance counts both ways, so a car 400 ahead goes too.
TEST_P(DestroyByDistanceTest, HidesOnlyFromTheDistanceOn) {
    MakeBike({0, 0, 500});
    SceneObject* car = game.CreateObject("Car");
    car->transform().SetPosition({0, 0, 500 - GetParam().behind});
    car->AddComponent<DestroyByDistance>();
    Run(2.5);
    EXPECT_EQ(car->activeSelf(), !GetParam().hidden);
}

INSTANTIATE_TEST_SUITE_P(Distances, DestroyByDistanceTest,
                         ::testing::Values(DistanceCase{299, false}, DistanceCase{300, true}, DistanceCase{-400, true}));

// A copy handed out again measures from the bike that is there then, not one gone since.
TEST_F(TrafficCarTest, ShownAgainItMeasuresFromTheBikeThereNow) {
    SceneObject* first = MakeBike({0, 0, 0});
    SceneObject* car = game.CreateObject("Car");
    car->AddComponent<DestroyByDistance>();
    Run(2.5);
    ASSERT_TRUE(car->activeSelf());
    car->SetActive(false);
    game.Remove(first);
    Frames(1);
    // The car still stands at 0, where the first bike was. Only by measuring from the new bike,
    // 1000 away, is it far enough to be hidden.
    MakeBike({0, 0, 1000});
    car->SetActive(true);
    Run(2.5);
    EXPECT_FALSE(car->activeSelf());
}

TEST_F(TrafficCarTest, DistanceIsMeasuredBeforeTheWait) {
    MakeBike();
    SceneObject* car = game.CreateObject("Car");
    car->AddComponent<DestroyByDistance>();
    Frames(1);  // measured near the bike
    car->transform().SetPosition({0, 0, -400});
    Run(0.9);
    EXPECT_TRUE(car->activeSelf());
    // Ends at 2.1 s, after two waits. The first still acts on the near measurement, so moving the
    // car away takes effect only at the end of the second.
    Run(1.2);  // measured far away, then hidden after the next wait
    EXPECT_FALSE(car->activeSelf());
}

TEST_F(TrafficCarTest, CopyShownThenMovedNearTheBikeIsJudgedWhereItWasMoved) {
    MakeBike();
    SceneObject* car = game.CreateObject("Car");
    car->AddComponent<DestroyByDistance>();
    Frames(1);
    car->SetActive(false);
    car->transform().SetPosition({0, 0, -400});  // hidden far behind, as pooled copies wait
    Frames(1);
    car->SetActive(true);  // handed out: shown first, then placed
    car->transform().SetPosition({0, 0, 5});
    // Long enough for a measurement taken at the old spot, 400 behind, to have hidden the car.
    Run(3);
    EXPECT_TRUE(car->activeSelf());
}

TEST_F(TrafficCarTest, DistanceCheckRunsAgainWhenShownAgain) {
    MakeBike();
    SceneObject* car = game.CreateObject("Car");
    car->transform().SetPosition({0, 0, -400});
    car->AddComponent<DestroyByDistance>();
    Run(2.5);
    ASSERT_FALSE(car->activeSelf());
    // The check that hid the car must start over on showing; if it ended for good with the first
    // hiding, the car would stay on the road.
    car->SetActive(true);
    Run(2.5);
    EXPECT_FALSE(car->activeSelf());
}

// The light flasher.
class LightFlasherTest : public WorldTest {
protected:
    LightFlasher* MakeFlasher() {
        SceneObject* o = game.CreateObject("Police");
        l1 = game.CreateObject("l1", o)->AddComponent<Light>();
        l2 = game.CreateObject("l2", o)->AddComponent<Light>();
        return o->AddComponent<LightFlasher>([&](LightFlasher& f) {
            f.t1 = 0.5f;
            f.t2 = 0.3f;
            f.l1 = l1;
            f.l2 = l2;
        });
    }
    Light *l1 = nullptr, *l2 = nullptr;
};

TEST_F(LightFlasherTest, LightsTakeTurnsAndGoOnAfterBeingShownAgain) {
    LightFlasher* flasher = MakeFlasher();
    // The waits of t1 = 0.5 and t2 = 0.3 put the first light's turn at 0.5 s and the second's at
    // 0.8 s, so the looks at 0.6 and 0.9 s fall just after each change.
    Run(0.6);
    EXPECT_EQ(l1->intensity, 1);
    EXPECT_EQ(l2->intensity, 0);
    Run(0.3);
    EXPECT_EQ(l1->intensity, 0);
    EXPECT_EQ(l2->intensity, 1);
    flasher->object().SetActive(false);
    flasher->object().SetActive(true);
    Run(0.6);
    EXPECT_EQ(l1->intensity, 1);
    EXPECT_EQ(l2->intensity, 0);
}

TEST_F(LightFlasherTest, RemovedInTheGarage) {
    // The scene builds its own flasher when loaded, and the whole object has to go, lights
    // included, not just the component.
    game.RegisterScene("Garage", [this](Game&) { MakeFlasher(); });
    game.LoadSceneNow(0);
    Frames(2);
    EXPECT_EQ(game.FindByName("Police"), nullptr);
}

// The wheel-driven pusher.
struct WheelCase {
    // Values beyond 1 are held at 1 before being multiplied by moveSpeed: 0.5 gives 50, while 2
    // gives 100 and not 200.
    float axis;
    float torque;  // with moveSpeed 100
};

class WheelTest : public WorldTest, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(WheelTest, DrivesTheFourWheelsFromTheVerticalAxis) {
    SceneObject* car = Body("Car", {0, 0, 0}, {2, 1.5f, 4});
    SceneObject* com = game.CreateObject("COM", car);
    com->transform().SetLocalPosition({0, -0.5f, 0.2f});
    std::vector<WheelCollider*> wheels;
    for (int i = 0; i < 4; ++i)
        wheels.push_back(game.CreateObject("Wheel", car)->AddComponent<WheelCollider>([](WheelCollider& w) {
            // Starts the wheels turned so that the zero steer angle expected later must have been
            // set by the component.
            w.SetSteerAngle(15);
        }));
    car->AddComponent<TrafficCar_Wheel>([&](TrafficCar_Wheel& w) {
        w.moveSpeed = 100;
        w.COM = com;
        for (WheelCollider* wheel : wheels) w.wheel_Colliders.emplace_back(wheel);
    });
    game.input().SetAxis("Vertical", GetParam().axis);
    Frames(3);
    for (WheelCollider* wheel : wheels) {
        EXPECT_EQ(wheel->steerAngle(), 0);
        EXPECT_FLOAT_EQ(wheel->motorTorque(), GetParam().torque);
    }
    // The centre of mass is COM's local position under the car, which is why COM is made as a
    // child.
    EXPECT_EQ(car->GetComponent<RigidBody>()->centerOfMass(), Vec3(0, -0.5f, 0.2f));
    EXPECT_GT(car->transform().position().z, 0);  // pushed forward whatever the axis
}

INSTANTIATE_TEST_SUITE_P(Axis, WheelTest,
                         ::testing::Values(WheelCase{0, 0}, WheelCase{0.5f, 50}, WheelCase{-1, -100},
                                           WheelCase{2, 100}));

}  // namespace
}  // namespace ls::test
