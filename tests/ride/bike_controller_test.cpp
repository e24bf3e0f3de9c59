// The bike controller's start countdown, read-outs, throttle ramp, lean, height hold and
// career distance goal. Forces on a real body are in bike_physics_test.cpp.
#include <algorithm>
#include <string>

#include "core/keys.h"
#include "ride/bike_controller.h"
#include "ride/steering_wheel_lean.h"
#include "ride/vehicle_audio.h"
#include "ride_fixture.h"
#include "world/level_data.h"

namespace ls::test {
namespace {

// Steps BikeController through simulated frames and compares its public fields, its labels and the
// scene with expected values. A typical test builds a bare bike, lets StartRide run the countdown
// out, writes an input, position or field by hand, runs a few frames and checks the result. That
// order matters: the controller starts driving only once the countdown has set timer, so values
// meant to steer a check are written after StartRide. Tests of the countdown itself use RunFor
// with exact times instead. The read-out, ramp and distance goal rules are covered by tables of
// cases.
class BikeControllerTest : public RideTest {
protected:
    // Runs until the ride has begun (the controller drives from then on).
    void StartRide(BikeController* bike) {
        // The cap of 600 frames, ten seconds at 60 fps, is well beyond the countdown of about
        // four, so a ride that never starts fails the next check instead of looping for ever.
        for (int i = 0; i < 600 && !bike->timer; ++i) Frames(1);
        // ASSERT macros return from the function they stand in, so this helper has to be void, and
        // a failure here ends the helper but not the test that called it.
        ASSERT_TRUE(bike->timer);
        ASSERT_FALSE(bike->stopUpdate);
        Frames(1);  // the first frame the controller drives
    }
    float Scale(const Label* label) const { return label->object().transform().localScale().x; }
};

struct CountdownSample {
    double at;  // seconds after the first frame
    const char* text;
    // Full means a scale of exactly 1, Gone exactly 0, and Shrinking anything strictly between
    // them.
    enum { Full, Shrinking, Gone } scale;
};

TEST_F(BikeControllerTest, CountdownShowsEachNumberShrinkingThenBeginsTheRideAtAboutFourSeconds) {
    Hud hud{};
    MakeGameManager(hud);
    SceneObject* handlebar = Object("Handlebar");
    SteeringWheelLean* bars = handlebar->AddComponent<SteeringWheelLean>();
    BareBike bike = MakeBareBike();
    // Two samples per second, a quarter and three quarters of the way through each number. The
    // text changes on the whole second but the scale stays at 0, left there by the previous
    // shrink, until the second half. Only "3" is at full size in its first half, as no shrink came
    // before it.
    const CountdownSample samples[] = {
        {0.25, "3", CountdownSample::Full},     {0.75, "3", CountdownSample::Shrinking},
        {1.25, "2", CountdownSample::Gone},     {1.75, "2", CountdownSample::Shrinking},
        {2.25, "1", CountdownSample::Gone},     {2.75, "1", CountdownSample::Shrinking},
        {3.25, "GO !", CountdownSample::Gone},  {3.75, "GO !", CountdownSample::Shrinking},
    };
    double now = 0;
    for (const CountdownSample& s : samples) {
        // RunFor takes a duration, not a point in time, so each step is the gap since the last
        // sample (0.75 - 0.25 = 0.5 s) and the samples must stay in ascending order.
        RunFor(s.at - now);
        now = s.at;
        SCOPED_TRACE(s.at);
        EXPECT_EQ(bike.startTimer->text, s.text);
        const float scale = Scale(bike.startTimer);
        if (s.scale == CountdownSample::Full) {
            EXPECT_EQ(scale, 1.0f);
        } else if (s.scale == CountdownSample::Shrinking) {
            EXPECT_TRUE(scale > 0 && scale < 1) << scale;
        } else {
            EXPECT_EQ(scale, 0.0f);
        }
        // Until the countdown ends, every sample must also find the controller stopped and the HUD
        // canvas hidden.
        EXPECT_TRUE(bike.controller->stopUpdate);
        EXPECT_FALSE(bike.controller->timer);
        EXPECT_FALSE(hud.canvas->activeSelf());
    }
    // These two steps bracket the start: still stopped at 4.0 s, riding by 4.15 s. The slack
    // absorbs the whole frames that the countdown's waits are rounded to.
    RunFor(4.0 - now);
    EXPECT_TRUE(bike.controller->stopUpdate);
    RunFor(0.15);
    EXPECT_FALSE(bike.controller->stopUpdate);
    EXPECT_TRUE(bike.controller->timer);
    EXPECT_EQ(bike.startTimer->text, "-1");
    EXPECT_FALSE(bike.counterPanel->activeSelf());
    EXPECT_TRUE(hud.canvas->activeSelf());
    EXPECT_TRUE(bars->StartControlls);
    // A count of exactly one shows that the end of the countdown ran once, not again on later
    // frames.
    EXPECT_EQ(logs->Count(LogLevel::Debug, "Counter reached 0"), 1);
}

TEST_F(BikeControllerTest, BikeRemovedWhileItsLabelShrinksLeavesTheLabelAlone) {
    BareBike bike = MakeBareBike();  // the label is a scene object, not part of the bike
    // At 0.75 s the shrink of "3" is half done, so the removal falls in the middle of it. Had the
    // countdown lived on, the text would read "2" by the time it is checked at 1.75 s.
    RunFor(0.75);
    game.Remove(bike.root);
    RunFor(1.0);  // the shrink ends with no bike to call back
    EXPECT_EQ(bike.startTimer->text, "3");
    EXPECT_EQ(BikeController::instance, nullptr);
}

TEST_F(BikeControllerTest, RideBeginningStartsMusicEffectAndEngine) {
    AudioManager* audio = MakeAudioManager();
    BareBike bike = MakeBareBike();
    StartRide(bike.controller);
    EXPECT_TRUE(IsPlaying(*audio->musicSource, "PlayBG"));
    EXPECT_TRUE(IsPlaying(*audio->sfxSource, "Bike"));
}

TEST_F(BikeControllerTest, NoReadoutIsWrittenBeforeTheRideBegins) {
    Hud hud{};
    MakeGameManager(hud);
    BareBike bike = MakeBareBike();
    // 3.9 s is just short of the start, the latest point at which the read-outs must still be
    // untouched.
    RunFor(3.9);
    EXPECT_EQ(hud.speed->text, "");
    EXPECT_EQ(hud.distance->text, "");
    StartRide(bike.controller);
    EXPECT_EQ(hud.speed->text, "0 KM ");
    EXPECT_EQ(hud.distance->text, "0.000 KM");
}

// Shared by the distance and speed tables; value is metres ridden in the first and speed in the
// second.
struct ReadoutCase {
    float value;
    const char* text;
};

class DistanceReadoutTable : public ::testing::TestWithParam<ReadoutCase> {};
// Digits are cut off, not rounded: 999.9 stays "0.999 KM" and 2009.9 gives "2.00 KM". Below 1000
// there are three decimals, from 1000 on there are two.
TEST_P(DistanceReadoutTable, ShowsKilometres) { EXPECT_EQ(DistanceReadout(GetParam().value), GetParam().text); }
INSTANTIATE_TEST_SUITE_P(Examples, DistanceReadoutTable,
                         ::testing::Values(ReadoutCase{999.9f, "0.999 KM"}, ReadoutCase{1000.5f, "1.00 KM"},
                                           ReadoutCase{5, "0.005 KM"}, ReadoutCase{1234.5f, "1.23 KM"},
                                           ReadoutCase{12345, "12.34 KM"}, ReadoutCase{456.7f, "0.456 KM"},
                                           ReadoutCase{45, "0.045 KM"}, ReadoutCase{0, "0.000 KM"},
                                           // A whole kilometre reads as one, not as "0.1000".
                                           ReadoutCase{1000, "1.00 KM"}, ReadoutCase{2009.9f, "2.00 KM"}));

class SpeedReadoutTable : public ::testing::TestWithParam<ReadoutCase> {};
// The comparison is exact, so the trailing space is part of the expected text. Fractions are
// dropped here too: 0.99 still reads 0.
TEST_P(SpeedReadoutTable, ShowsWholeUnitsWithATrailingSpace) {
    EXPECT_EQ(SpeedReadout(GetParam().value), GetParam().text);
}
INSTANTIATE_TEST_SUITE_P(Examples, SpeedReadoutTable,
                         ::testing::Values(ReadoutCase{43.9f, "43 KM "}, ReadoutCase{0, "0 KM "},
                                           ReadoutCase{0.99f, "0 KM "}, ReadoutCase{100, "100 KM "}));

TEST_F(BikeControllerTest, ReadoutsFollowTheBikeEveryFrame) {
    Hud hud{};
    MakeGameManager(hud);
    SceneObject* tag = Object("SpeedTag");
    Text3D* onBike = tag->AddComponent<Text3D>();
    // speedText is a second, optional place for the speed, so the same string has to reach the
    // HUD, this label and speedTextValue.
    BareBike bike = MakeBareBike([&](BikeController& c) { c.speedText = onBike; });
    StartRide(bike.controller);
    // The jump of 1234.5 along z counts as distance ridden, which the read-out cuts to 1.23.
    bike.root->transform().SetPosition({0, 0.43f, 1234.5f});
    Frames(1);
    EXPECT_EQ(hud.distance->text, "1.23 KM");
    // 43.9 * 0.02 moves the bike 0.878 further, and 0.878 over one step of 0.02 s is 43.9 again,
    // shown as 43.
    bike.root->transform().SetPosition({0, 0.43f, 1234.5f + 43.9f * 0.02f});  // 43.9 per second
    game.Frame(0.02);  // one physics step measures it
    EXPECT_EQ(hud.speed->text, "43 KM ");
    EXPECT_EQ(onBike->text, "43 KM ");
    EXPECT_EQ(bike.controller->speedTextValue, "43 KM ");
}

TEST_F(BikeControllerTest, HeightIsHeldAtTheRoadDistance) {
    BareBike bike = MakeBareBike();
    StartRide(bike.controller);
    bike.root->transform().SetPosition({2, 3, 50});
    Frames(1);
    // Only y is pulled back to 0.43; x and z must stay where the test put them.
    EXPECT_EQ(bike.root->transform().position(), Vec3(2, 0.43f, 50));
}

TEST_F(BikeControllerTest, DistanceIsTheStraightLineRidden) {
    BareBike bike = MakeBareBike();
    StartRide(bike.controller);
    bike.root->transform().SetPosition({3, 0.43f, 4});
    Frames(1);
    bike.root->transform().SetPosition({3, 0.43f, 14});
    Frames(1);
    // The lengths of the moves are summed: 5 for the first (3 sideways, 4 forward) and 10 for the
    // second. The direct line from start to end would be only about 14.3.
    EXPECT_FLOAT_EQ(bike.controller->distanceTravelled, 15);
}

// Throttle ramp bounds, per frame; a longer frame ramps by as much as the 60 fps frames it stands for.
struct RampCase {
    const char* name;
    bool throttle, brake;
    float from;  // speedFactor before
    int frames;
    double frameSeconds;
    float expected;
};

// The base fixture is already a gtest Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class ThrottleRamp : public BikeControllerTest, public ::testing::WithParamInterface<RampCase> {};

TEST_P(ThrottleRamp, StaysBetweenMoveSpeedAndTenTimesIt) {
    const RampCase c = GetParam();
    // A moveSpeed of 2000 puts the floor of the ramp at 2000 and its ceiling at 20000.
    BareBike bike = MakeBareBike([](BikeController& b) { b.moveSpeed = 2000; });
    StartRide(bike.controller);
    // Written after StartRide, because the frame driven in there already runs the ramp and would
    // change the starting value.
    bike.controller->speedFactor = c.from;
    bike.controller->isThrottle = c.throttle;
    bike.controller->isBrake = c.brake;
    for (int i = 0; i < c.frames; ++i) game.Frame(c.frameSeconds);
    EXPECT_NEAR(bike.controller->speedFactor, c.expected, 0.01f);
}

// One 60 fps frame of throttle adds 6000, so 1000 becomes 7000, and a 30 fps frame adds 12000.
// Five frames would reach 31000 and stop at 20000. Coasting loses 1099.64 a frame, so 20 frames
// from 10000 run into the floor, while the brake gets there in one. The floor also lifts a value
// that starts below it, as 0 becomes 2000.
INSTANTIATE_TEST_SUITE_P(
    Cases, ThrottleRamp,
    ::testing::Values(RampCase{"ThrottleStep", true, false, 1000, 1, kFrame, 7000},
                      RampCase{"ThrottleStepAt30Fps", true, false, 1000, 1, 1.0 / 30, 13000},
                      RampCase{"CoastStepAt120Fps", false, false, 10000, 1, 1.0 / 120, 10000 - 549.82f},
                      RampCase{"ThrottleCeiling", true, false, 1000, 5, kFrame, 20000},
                      RampCase{"ThrottleWinsOverBrake", true, true, 1000, 1, kFrame, 7000},
                      RampCase{"CoastStep", false, false, 10000, 1, kFrame, 10000 - 1099.64f},
                      RampCase{"CoastFloor", false, false, 10000, 20, kFrame, 2000},
                      RampCase{"BrakeFloor", false, true, 10000, 1, kFrame, 2000},
                      RampCase{"FromZeroCoastingJumpsToFloor", false, false, 0, 1, kFrame, 2000}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(BikeControllerTest, BodyLeansIntoTheTurnOnlyWhileSteering) {
    BareBike bike = MakeBareBike();
    StartRide(bike.controller);
    for (float input : {1.0f, -1.0f}) {
        SCOPED_TRACE(input);
        bike.controller->steerInput = input;
        Frames(10);
        const float tilt = bike.body->transform().up().x;
        // Multiplying by the input makes one check serve both sides: the tilt must have the same
        // sign as the steering.
        EXPECT_GT(tilt * input, 0.001f);  // top toward the steering side
        EXPECT_FLOAT_EQ(bike.controller->leanAmount, 0.43f);
        bike.controller->steerInput = 0;
        // The body eases back over many frames, so it gets 200 of them and is compared within a
        // tolerance, not for equality.
        Frames(200);
        EXPECT_LT(AngleBetween(bike.body->transform().rotation(), bike.upright->transform().rotation()), 0.01f);
    }
}

TEST_F(BikeControllerTest, NoLeanWithoutInputOrWithRotationOff) {
    BareBike bike = MakeBareBike();
    StartRide(bike.controller);
    Frames(5);
    // Exact equality holds here because no lean was ever begun, so there is nothing to ease out
    // of.
    EXPECT_EQ(bike.body->transform().rotation(), bike.upright->transform().rotation());
    EXPECT_EQ(bike.controller->steerForce, 0.0f);
    // shouldRotate gates the sideways force as well as the lean: with full steer held, both must
    // stay at zero.
    bike.controller->shouldRotate = false;
    bike.controller->steerInput = 1;
    Frames(5);
    EXPECT_EQ(bike.body->transform().rotation(), bike.upright->transform().rotation());
    EXPECT_EQ(bike.controller->steerForce, 0.0f);
}

TEST_F(BikeControllerTest, SteerForceScalesWithInputAndFrameTime) {
    BareBike bike = MakeBareBike();
    StartRide(bike.controller);
    bike.controller->steerInput = 0.5f;
    Frames(1);
    // Half steer for a sixtieth of a second: 0.5 * 430 * 10 * 10000 / 60 is about 358333. At that
    // size a tolerance of 1 only covers float rounding.
    EXPECT_NEAR(bike.controller->steerForce, 0.5f * 430 * 10 * 10000 / 60.0f, 1.0f);
}

TEST_F(BikeControllerTest, StopUpdatingFreezesEveryStep) {
    Hud hud{};
    MakeGameManager(hud);
    BareBike bike = MakeBareBike();
    StartRide(bike.controller);
    bike.controller->StopUpdating();
    // With throttle held and the bike lifted to 5, one more driven frame would raise speedFactor
    // and pull y back to 0.43, so both staying put proves that neither step ran.
    bike.controller->isThrottle = true;
    const float before = bike.controller->speedFactor;
    bike.root->transform().SetPosition({0, 5, 10});
    Frames(3);
    EXPECT_EQ(bike.controller->speedFactor, before);
    EXPECT_EQ(bike.root->transform().position().y, 5.0f);
}

TEST_F(BikeControllerTest, SpeedIsMeasuredAlongZEveryPhysicsStepFromWhereTheBikeWasPlaced) {
    // Spawning at z = 500 matters: measured from the origin, the first step would read 500 / 0.02
    // = 25000.
    BareBike bike = MakeBareBike({}, {0, 0.43f, 500});
    game.Frame(0.02);  // exactly one physics step per frame
    EXPECT_EQ(bike.controller->currentSpeed, 0.0f);  // no leap from the origin to the spawn point
    bike.root->transform().SetPosition({5, 0.43f, 500});
    game.Frame(0.02);
    EXPECT_EQ(bike.controller->currentSpeed, 0.0f);  // sideways does not count
    // One unit back in 0.02 s is 50, reported without its sign.
    bike.root->transform().SetPosition({5, 0.43f, 499});
    game.Frame(0.02);
    EXPECT_NEAR(bike.controller->currentSpeed, 50.0f, 1e-3f);  // backwards counts as speed
}

TEST_F(BikeControllerTest, EngineVolumeComesFromTheSavedEffectsVolume) {
    for (float saved : {0.25f, 100.0f}) {
        SCOPED_TRACE(saved);
        // Saved before the bike is built, so the value is in the store when its components start.
        // 0.25 is used as it is, 100 is capped at a volume of 1.
        game.store().SetFloat(keys::kSfxVolume, saved);
        SceneObject* bike = game.CreateObject("Engine");
        AudioSource* engine = bike->AddComponent<AudioSource>();
        bike->AddComponent<VehicleAudio>();
        bike->AddComponent<BikeController>();
        Frames(1);
        EXPECT_FLOAT_EQ(engine->volume(), std::min(saved, 1.0f));
        game.Remove(bike);
        Frames(1);
    }
}

// Career distance goal, by mission.
struct DistanceCase {
    const char* name;
    // Stored under kCurrentMode; the goal is checked in mode 0 and ignored in mode 2.
    int mode;
    LevelType type;
    bool limited;
    float ridden;
    enum { Nothing, Completes, Fails } result;
};

class DistanceGoal : public BikeControllerTest, public ::testing::WithParamInterface<DistanceCase> {};

TEST_P(DistanceGoal, EndsTheStageByItsType) {
    const DistanceCase c = GetParam();
    // The mode and the stage data are in place before the manager and the bike are made, so both
    // find them from their first frame.
    game.store().SetInt(keys::kCurrentMode, c.mode);
    Object("Stage")->AddComponent<LevelData>([&](LevelData& d) {
        d.SelectedType = c.type;
        d.isDistanceLimited = c.limited;
        d.Distance = 500;
    });
    Hud hud{};
    GameManager* manager = MakeGameManager(hud);
    BareBike bike = MakeBareBike();
    StartRide(bike.controller);
    // Sets the total directly instead of riding there; with the bike standing still, the next
    // frame judges exactly this figure.
    bike.controller->distanceTravelled = c.ridden;
    Frames(1);
    EXPECT_EQ(manager->rideEnded, c.result != DistanceCase::Nothing);
    // The ride counts as ended in the very frame the goal is met, but the panels are looked at
    // only after this wait, which leaves time for them to open.
    RunFor(1.5);
    EXPECT_EQ(hud.completePanel->activeSelf(), c.result == DistanceCase::Completes);
    EXPECT_EQ(hud.failedPanel->activeSelf(), c.result == DistanceCase::Fails);
    EXPECT_EQ(hud.reason1->activeSelf(), c.result == DistanceCase::Fails);
}

// The goal of 500 is inclusive: 500 completes, 499 does nothing. For PassINDistance the same
// distance is a limit, so reaching it fails the stage. Without the limited flag even 5000 changes
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Missions, DistanceGoal,
    ::testing::Values(
        DistanceCase{"DistanceReached", 0, LevelType::DistanceINTime, true, 500, DistanceCase::Completes},
        DistanceCase{"NotYet", 0, LevelType::DistanceINTime, true, 499, DistanceCase::Nothing},
        DistanceCase{"PassesGoalAlsoCompletesByDistance", 0, LevelType::PassINTime, true, 600,
                     DistanceCase::Completes},
        DistanceCase{"PassesBeforeDistanceFails", 0, LevelType::PassINDistance, true, 500, DistanceCase::Fails},
        DistanceCase{"NotDistanceLimited", 0, LevelType::DistanceINTime, false, 5000, DistanceCase::Nothing},
        DistanceCase{"OtherModesNeverCheck", 2, LevelType::DistanceINTime, true, 5000, DistanceCase::Nothing}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(BikeControllerTest, GearChangePlaysTheHandBackwardsThenForwards) {
    SceneObject* hand = Object("Hand");
    ClipAnimation* anim = hand->AddComponent<ClipAnimation>([](ClipAnimation& a) { a.AddClip("Throttle", 0.5f); });
    BareBike bike = MakeBareBike([&](BikeController& c) {
        c.handANim = anim;
        c.handAnimString = "Throttle";
        c.animDelay = 1.0f;
        c.animSpeed = 1.5f;
    });
    StartRide(bike.controller);
    EXPECT_FLOAT_EQ((*anim)["Throttle"]->speed, 1.5f);
    bike.controller->ChangeGearAnimation();
    // The backward play runs at twice animSpeed: -2 * 1.5 = -3.
    EXPECT_FLOAT_EQ((*anim)["Throttle"]->speed, -3.0f);
    EXPECT_EQ((*anim)["Throttle"]->wrapMode, WrapMode::ClampForever);
    RunFor(0.5);
    bike.controller->ChangeGearAnimation();  // restarts: the forward play waits a full delay again
    // This is 1.3 s after the first gear change but 0.8 s after the second. Had the first one's
    // delay of 1 s still been running, the clip would already play forwards; 0.3 s later the
    // second delay is over and it does.
    RunFor(0.8);
    EXPECT_FLOAT_EQ((*anim)["Throttle"]->speed, -3.0f);
    RunFor(0.3);
    EXPECT_FLOAT_EQ((*anim)["Throttle"]->speed, 1.5f);
    EXPECT_EQ((*anim)["Throttle"]->wrapMode, WrapMode::Once);
}

TEST_F(BikeControllerTest, ThrottleHoldsTheHandClipAtItsEnd) {
    SceneObject* hand = Object("Hand");
    ClipAnimation* anim = hand->AddComponent<ClipAnimation>([](ClipAnimation& a) { a.AddClip("Throttle", 0.5f); });
    BareBike bike = MakeBareBike([&](BikeController& c) {
        c.handANim = anim;
        c.handAnimString = "Throttle";
    });
    StartRide(bike.controller);
    bike.controller->isThrottle = true;
    Frames(1);
    // ClampForever keeps the clip on its last pose and still playing, so the hand stays turned
    // while the throttle is held.
    EXPECT_EQ((*anim)["Throttle"]->wrapMode, WrapMode::ClampForever);
    EXPECT_TRUE(anim->IsPlaying("Throttle"));
}

}  // namespace
}  // namespace ls::test
