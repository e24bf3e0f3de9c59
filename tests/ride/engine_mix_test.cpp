// The engine's mix from frame to frame: the throttle crossfades two layers without a jump, the
// engine grows louder with speed, and the pitch climbs through each gear and falls back at a
// shift while the pitch band's own rule holds at its ends. Then the engine sound on a bike:
// the overrun layer follows the engine source the rest of the game plays and stops.
#include "ride/engine_mix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/audio.h"
#include "core/physics/rigid_body.h"
#include "ride/sound_synth.h"
#include "ride/vehicle_audio.h"
#include "ride_fixture.h"

namespace ls::test {
namespace {

// The first bike's band and a tuning like the ride's.
constexpr EngineBand kBand{4, 70, 0.85f, 1.2f};

EngineMixTuning Tuned() {
    EngineMixTuning t;
    t.loadEase = 0.12f;
    t.overrunLevel = 0.7f;
    t.quietLevel = 0.5f;
    t.quietSpeed = 8;
    t.fullSpeed = 70;
    t.shifts = {0.22f, 0.4f, 0.58f, 0.78f};
    t.shiftCount = 4;
    t.shiftDrop = 0.28f;
    t.downshiftGap = 0.04f;
    t.shiftCut = 0.1f;
    return t;
}

// The speed at a share of the band.
float SpeedAt(float share) { return kBand.minSpeed + share * (kBand.maxSpeed - kBand.minSpeed); }

// Runs the mix for `seconds` at a steady speed and throttle, frames of `dt`.
EngineMixOutput Hold(EngineMix& mix, const EngineMixTuning& t, float speed, bool throttle,
                     double seconds, float dt = 1.0f / 60) {
    EngineMixOutput out;
    for (int i = 0; i < static_cast<int>(std::lround(seconds / dt)); ++i)
        out = mix.Step(kBand, t, speed, throttle, dt, out.pitch);
    return out;
}

struct LoadCase {
    const char* name;
    bool throttle;
    float speed;
    float onGain, offGain;  // settled
};

class EngineLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(EngineLoad, ThrottleChoosesTheLayer) {
    const LoadCase& c = GetParam();
    EngineMix mix;
    Hold(mix, Tuned(), c.speed, !c.throttle, 1);  // from the other layer
    const EngineMixOutput out = Hold(mix, Tuned(), c.speed, c.throttle, 1);
    EXPECT_NEAR(out.onGain, c.onGain, 1e-5f);
    EXPECT_NEAR(out.offGain, c.offGain, 1e-5f);
    EXPECT_FLOAT_EQ(mix.load(), c.throttle ? 1.0f : 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Layers, EngineLoad,
    ::testing::Values(LoadCase{"PullingAtTopSpeed", true, 75, 1, 0},
                      LoadCase{"OverrunAtTopSpeed", false, 75, 0, 0.7f},
                      // At the quiet speed both layers are at half the engine's volume.
                      LoadCase{"PullingSlow", true, 6, 0.5f, 0},
                      LoadCase{"OverrunSlow", false, 6, 0, 0.35f}),
    [](const ::testing::TestParamInfo<LoadCase>& row) { return std::string(row.param.name); });

// Throttle opened and shut again and again, at a phone's frame rates: no gain jumps by more
// than the ease allows in one frame, and the two layers together keep the engine's power.
TEST(EngineMix, CrossfadeMovesByNoMoreThanTheEaseAFrame) {
    for (float dt : {1.0f / 120, 1.0f / 60, 1.0f / 30}) {
        SCOPED_TRACE(dt);
        const EngineMixTuning t = Tuned();
        const float bound =
            1.5708f * dt / t.loadEase + 1e-5f;  // the steepest part of a quarter sine
        EngineMix mix;
        EngineMixOutput last = mix.Step(kBand, t, 75, false, dt, 1);
        float largest = 0;
        int frame = 0;
        for (bool throttle : {true, false, true, true, false, true, false, false}) {
            // Held for 0.05 to 0.4 s: some changes turn back half-way through a crossfade.
            const int frames = static_cast<int>((0.05f + 0.05f * float(frame++ % 8)) / dt);
            for (int i = 0; i < frames; ++i) {
                const EngineMixOutput out = mix.Step(kBand, t, 75, throttle, dt, last.pitch);
                largest = std::max({largest, std::abs(out.onGain - last.onGain),
                                    std::abs(out.offGain - last.offGain) / t.overrunLevel});
                const float power =
                    out.onGain * out.onGain + std::pow(out.offGain / t.overrunLevel, 2.0f);
                EXPECT_NEAR(power, 1, 1e-4f);
                last = out;
            }
        }
        EXPECT_GT(largest, 0.5f * bound) << "the crossfade never ran";
        EXPECT_LE(largest, bound);
    }
}

TEST(EngineMix, EngineGrowsLouderWithSpeed) {
    const EngineMixTuning t = Tuned();
    struct Case {
        float speed, level;
    };
    const Case cases[] = {{0, 0.5f}, {8, 0.5f}, {39, 0.75f}, {70, 1}, {90, 1}};
    float previous = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        EngineMix mix;
        const EngineMixOutput out = Hold(mix, t, c.speed, true, 0.5);
        EXPECT_NEAR(out.level, c.level, 1e-5f);
        EXPECT_NEAR(out.onGain, c.level, 1e-5f);
        EXPECT_GE(out.level, previous);
        previous = out.level;
    }
    // Untuned, the engine keeps one level at every speed.
    EngineMix plain;
    EXPECT_FLOAT_EQ(Hold(plain, EngineMixTuning{}, 3, true, 0.5).level, 1);
    EXPECT_FLOAT_EQ(Hold(plain, EngineMixTuning{}, 80, true, 0.5).level, 1);
}

// Speeding up through the band: the pitch rises all the way through each gear and falls only
// where a gear changes up, by the drop the tuning sets; every pitch is one the rule gives in
// the band, and the top of every gear meets the rule's own value.
TEST(EngineMix, PitchClimbsThroughEachGearAndFallsAtAShift) {
    const EngineMixTuning t = Tuned();
    EngineMix mix;
    float pitch = 0;
    float previousSpeed = 0;
    size_t gear = 0;
    std::vector<float> dropsAt;
    for (float speed = 4.05f; speed < 70; speed += 0.05f) {
        const EngineMixOutput out = mix.Step(kBand, t, speed, true, 1.0f / 60, pitch);
        EXPECT_GE(out.pitch, EngineMix::RulePitch(kBand, kBand.minSpeed) - 1e-5f) << speed;
        EXPECT_LE(out.pitch, EngineMix::RulePitch(kBand, kBand.maxSpeed) + 1e-5f) << speed;
        if (mix.gear() != gear) {
            ASSERT_EQ(mix.gear(), gear + 1) << speed;
            EXPECT_LT(out.pitch, pitch) << "a shift lowers the pitch at " << speed;
            // Just before it the pitch met the rule at the gear's top.
            EXPECT_NEAR(pitch, EngineMix::RulePitch(kBand, previousSpeed), 0.005f) << speed;
            const float drop =
                gear == 0 ? t.shifts[0] : t.shiftDrop;  // the first falls to idle at most
            EXPECT_NEAR(pitch - out.pitch, drop * (kBand.maxSpeed - kBand.minSpeed) / 200, 0.005f)
                << speed;
            dropsAt.push_back(speed);
            gear = mix.gear();
        } else if (pitch > 0) {
            EXPECT_GT(out.pitch, pitch) << "the pitch climbs within a gear at " << speed;
        }
        pitch = out.pitch;
        previousSpeed = speed;
    }
    ASSERT_EQ(dropsAt.size(), t.shiftCount);
    for (size_t i = 0; i < t.shiftCount; ++i) EXPECT_NEAR(dropsAt[i], SpeedAt(t.shifts[i]), 0.06f);
    EXPECT_NEAR(pitch, EngineMix::RulePitch(kBand, 70), 0.005f);  // the top gear ends on the rule
}

// The band's own rule, whatever the gears: its lowest pitch below it, its highest above it,
// and at exactly either end the pitch stays as it was.
TEST(EngineMix, PitchRuleHoldsAtTheBandsEnds) {
    struct Case {
        const char* name;
        float speed;
        float pitch;  // with 0.95 as the pitch before
    };
    const Case cases[] = {{"Standing", 0, 0.85f},
                          {"JustBelowTheBand", 3.99f, 0.85f},
                          {"AtTheBandsBottom", 4, 0.95f},
                          {"AtTheBandsTop", 70, 0.95f},
                          {"JustAboveTheBand", 70.01f, 1.2f},
                          {"Flat out", 90, 1.2f}};
    for (const EngineMixTuning& t : {Tuned(), EngineMixTuning{}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            for (float from : {0.0f, 30.0f, 80.0f}) {  // whichever gear it came from
                EngineMix mix;
                Hold(mix, t, from, true, 0.2);
                EXPECT_FLOAT_EQ(mix.Step(kBand, t, c.speed, true, 1.0f / 60, 0.95f).pitch, c.pitch);
            }
        }
    }
    // Untuned, the rule's middle too: one gear, speed / 200 above the lowest pitch.
    EngineMix plain;
    EXPECT_FLOAT_EQ(plain.Step(kBand, EngineMixTuning{}, 20, true, 1.0f / 60, 1).pitch,
                    0.85f + 0.1f);
}

// Holding a speed on a shift point, as a bike at a steady cruise does, the gear does not hunt:
// it changes back only once the speed falls clearly below the shift.
TEST(EngineMix, GearHoldsWhileTheSpeedHoversAtAShift) {
    const EngineMixTuning t = Tuned();
    EngineMix mix;
    Hold(mix, t, SpeedAt(0.41f), true, 0.1);
    ASSERT_EQ(mix.gear(), 2u);
    for (int i = 0; i < 120; ++i) {
        const float wobble =
            (i % 2 == 0 ? 1.0f : -1.0f) * 0.02f * (kBand.maxSpeed - kBand.minSpeed);
        mix.Step(kBand, t, SpeedAt(0.4f) + wobble, true, 1.0f / 60, 1);
        EXPECT_EQ(mix.gear(), 2u) << i;
    }
    mix.Step(kBand, t, SpeedAt(0.35f), true, 1.0f / 60, 1);
    EXPECT_EQ(mix.gear(), 1u);
}

// At an upshift the throttle shuts for the change: the pulling layer gives way for a moment
// and comes back, although the player holds the throttle.
TEST(EngineMix, UpshiftCutsThePullForAMoment) {
    const EngineMixTuning t = Tuned();
    EngineMix mix;
    Hold(mix, t, SpeedAt(0.38f), true, 1);
    ASSERT_FLOAT_EQ(mix.load(), 1);
    float lowest = 1;
    for (int i = 0; i < 30; ++i) {
        mix.Step(kBand, t, SpeedAt(0.39f + 0.002f * float(i)), true, 1.0f / 60, 1);
        lowest = std::min(lowest, mix.load());
    }
    EXPECT_LT(lowest, 0.4f);
    EXPECT_FLOAT_EQ(mix.load(), 1);
}

// ---- on the bike ----

class EngineSoundTest : public RideTest {
  protected:
    void SetUp() override {
        RegisterGameSounds(game.audio());
        bike = Object("Bike");
        body = bike->AddComponent<RigidBody>([](RigidBody& b) { b.SetUseGravity(false); });
        engine = bike->AddComponent<AudioSource>([&](AudioSource& s) {
            s.clip = game.audio().Find(std::string(kEngineClipName));
            s.loop = true;
        });
        overrun = bike->AddComponent<AudioSource>([&](AudioSource& s) {
            s.clip = game.audio().Find(std::string(kEngineOverrunClipName));
            s.loop = true;
        });
        controller = bike->AddComponent<BikeController>();
        sound = bike->AddComponent<VehicleAudio>([&](VehicleAudio& v) {
            v.OverrunAudio = overrun;
            v.minSpeed = kBand.minSpeed;
            v.maxSpeed = kBand.maxSpeed;
            v.minPitch = kBand.minPitch;
            v.maxPitch = kBand.maxPitch;
            v.tuning = Tuned();
        });
        Frames(1);
    }

    SceneObject* bike = nullptr;
    RigidBody* body = nullptr;
    AudioSource *engine = nullptr, *overrun = nullptr;
    BikeController* controller = nullptr;
    VehicleAudio* sound = nullptr;
};

// The rest of the game plays, stops and sets the volume of the engine's own source only (the
// ride's start, pause, resume, the end, the settings): the overrun layer goes along in the
// same frame.
TEST_F(EngineSoundTest, OverrunLayerFollowsTheEngineSource) {
    EXPECT_EQ(sound->BikeAudio.get(), engine);
    EXPECT_FALSE(overrun->isPlaying());
    engine->SetVolume(0.4f);
    engine->Play();
    Frames(1);
    EXPECT_TRUE(overrun->isPlaying());
    EXPECT_FLOAT_EQ(overrun->volume(), 0.4f);
    EXPECT_FLOAT_EQ(engine->volume(), 0.4f) << "the settings' volume is left as set";
    body->SetVelocity({0, 0, 30});
    Frames(1);
    EXPECT_FLOAT_EQ(overrun->pitch(), engine->pitch());
    engine->Stop();
    Frames(1);
    EXPECT_FALSE(overrun->isPlaying());
    engine->Play();
    Frames(1);
    sound->SetEnabled(false);  // a disabled engine sound leaves no layer behind
    Frames(1);
    EXPECT_FALSE(overrun->isPlaying());
}

// The bike's throttle loads the engine: pulling and overrun sound at their own shares of the
// engine's volume, which grows with speed.
TEST_F(EngineSoundTest, ThrottleAndSpeedSetTheLayersShares) {
    engine->Play();
    body->SetVelocity({0, 0, 75});
    controller->isThrottle = true;
    RunFor(0.5);
    EXPECT_NEAR(engine->mixGain(), 1, 1e-5f);
    EXPECT_NEAR(overrun->mixGain(), 0, 1e-5f);
    controller->isThrottle = false;
    RunFor(0.5);
    EXPECT_NEAR(engine->mixGain(), 0, 1e-5f);
    EXPECT_NEAR(overrun->mixGain(), 0.7f, 1e-5f);
    body->SetVelocity({0, 0, 6});
    RunFor(0.1);
    EXPECT_NEAR(overrun->mixGain(), 0.35f, 1e-5f);
    EXPECT_FLOAT_EQ(engine->outputVolume(), engine->volume() * engine->mixGain());
}

}  // namespace
}  // namespace ls::test
