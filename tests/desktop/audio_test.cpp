// Sound through SDL: a looping source reaches the device and keeps sounding across a stalled
// frame, the device side mixes the published voices (volume, an ad's cover, stop, one-shot tails), voices keep
// their timing when frames run faster than real time, and a missing device leaves the runtime
// advancing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "core/scene_object.h"
#include "desktop/desktop_harness.h"
#include "platform/sdl/demo_scene.h"
#include "platform/sdl/mixer.h"

namespace ls::test {
namespace {

desktop::DesktopOptions WithAudio() {
    desktop::DesktopOptions o = DesktopHarness::QuietOptions();
    o.audio = true;
    return o;
}

AudioSource* AddSource(Game& game, const AudioClip* clip, bool loop) {
    return game.CreateObject("Sound")->AddComponent<AudioSource>([&](AudioSource& s) {
        s.clip = clip;
        s.loop = loop;
    });
}

TEST(AudioTest, ALoopingEngineReachesTheDevice) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("lanesplit_disk_audio_" + std::to_string(getpid()));
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    {
        DesktopHarness h(WithAudio());
        if (!h.ok()) GTEST_SKIP() << h.error();
        ASSERT_TRUE(h.app().audioOpen());
        EXPECT_TRUE(h.game().externalAudioMixer);
        const AudioClip* engine = h.game().audio().Add(desktop::MakeEngineClip());
        AudioSource* source = AddSource(h.game(), engine, true);
        source->SetPitch(1.3f);
        source->Play();
        h.Frames(30);
        std::this_thread::sleep_for(std::chrono::milliseconds(120));  // a frame stalls
        h.Frames(10);
        h.app().mixer().WaitForFrames(desktop::Mixer::kRate / 10, 2);
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove(file);
    ASSERT_GE(bytes.size(), sizeof(float) * desktop::Mixer::kRate / 10);
    const auto* samples = reinterpret_cast<const float*>(bytes.data());
    const size_t n = bytes.size() / sizeof(float);
    double sum = 0, peak = 0;
    for (size_t i = 0; i < n; ++i) {
        sum += double(samples[i]) * samples[i];
        peak = std::max(peak, double(std::abs(samples[i])));
    }
    EXPECT_GT(std::sqrt(sum / double(n)), 0.02);
    EXPECT_LE(peak, 1.0);
    // From the engine's first sample on, no dropout of 10 ms or more, stall included.
    size_t i = 0;
    while (i < n && std::abs(samples[i]) < 1e-4f) ++i;
    size_t silentRun = 0, longestSilence = 0;
    for (; i < n; ++i) {
        silentRun = std::abs(samples[i]) < 1e-4f ? silentRun + 1 : 0;
        longestSilence = std::max(longestSilence, silentRun);
    }
    EXPECT_LT(longestSilence, size_t(desktop::Mixer::kRate / 100));
}

// Mean of one rendered block of the device side.
float RenderBlock(desktop::Mixer& mixer, int frames) {
    std::vector<float> block(size_t(frames), 9.0f);
    mixer.Render(block.data(), frames);
    double sum = 0;
    for (float v : block) sum += v;
    return float(sum / frames);
}

TEST(AudioTest, TheDeviceSideMixesPublishedVoicesOnItsOwnClock) {
    DesktopHarness h(DesktopHarness::QuietOptions());
    if (!h.ok()) GTEST_SKIP() << h.error();
    constexpr int kRate = desktop::Mixer::kRate;
    constexpr int kBlock = kRate / 100;  // 10 ms
    desktop::Mixer mixer;  // no device: the test is the audio thread
    mixer.masterGain = 1;
    AudioClip hum{"hum", kRate, std::vector<float>(size_t(kRate / 20), 0.5f)};  // 50 ms loop
    AudioSource* engine = AddSource(h.game(), h.game().audio().Add(hum), true);
    engine->Play();
    mixer.Publish(h.game());
    // The main thread stalls for 150 ms: the loop keeps sounding at its level throughout.
    for (int b = 0; b < 15; ++b) EXPECT_NEAR(RenderBlock(mixer, kBlock), 0.5f, 1e-4f) << "block " << b;
    engine->SetVolume(0.5f);
    mixer.Publish(h.game());
    EXPECT_NEAR(RenderBlock(mixer, kBlock), 0.25f, 1e-4f);
    // A full-screen ad covers the game: silent under it, sounding again once it goes.
    h.game().AddCover();
    mixer.Publish(h.game());
    EXPECT_EQ(RenderBlock(mixer, kBlock), 0.0f);
    h.game().RemoveCover();
    mixer.Publish(h.game());
    EXPECT_NEAR(RenderBlock(mixer, kBlock), 0.25f, 1e-4f);
    engine->Stop();
    mixer.Publish(h.game());
    EXPECT_EQ(RenderBlock(mixer, kBlock), 0.0f);

    // A one-shot the game's clock ends before the device has played it all still plays out.
    AudioClip blip{"blip", kRate, std::vector<float>(size_t(kRate * 3 / 100), 0.3f)};  // 30 ms
    engine->SetVolume(1);
    engine->PlayOneShot(h.game().audio().Add(blip));
    mixer.Publish(h.game());
    EXPECT_NEAR(RenderBlock(mixer, kBlock), 0.3f, 1e-4f);
    engine->Advance(0.05);
    ASSERT_FALSE(engine->isPlaying());
    mixer.Publish(h.game());
    EXPECT_NEAR(RenderBlock(mixer, kBlock * 2), 0.3f, 1e-4f);
    EXPECT_EQ(RenderBlock(mixer, kBlock), 0.0f);
    EXPECT_EQ(mixer.renderedFrames(), uint64_t(kBlock * 23));
}

// An engine layer fading (its mix gain set by the game once a frame) fades across the device's
// next buffer instead of stepping at its edge; a change of volume still counts at once.
TEST(AudioTest, TheDeviceSideSpreadsAMixGainChangeOverABuffer) {
    DesktopHarness h(DesktopHarness::QuietOptions());
    if (!h.ok()) GTEST_SKIP() << h.error();
    constexpr int kRate = desktop::Mixer::kRate;
    constexpr int kBlock = kRate / 100;
    desktop::Mixer mixer;
    mixer.masterGain = 1;
    AudioClip hum{"layer", kRate, std::vector<float>(size_t(kRate / 20), 0.5f)};
    AudioSource* layer = AddSource(h.game(), h.game().audio().Add(hum), true);
    layer->Play();
    mixer.Publish(h.game());
    EXPECT_NEAR(RenderBlock(mixer, kBlock), 0.5f, 1e-4f);
    layer->SetMixGain(0);
    mixer.Publish(h.game());
    std::vector<float> block(kBlock, 9.0f);
    mixer.Render(block.data(), kBlock);
    EXPECT_NEAR(block.front(), 0.5f, 1e-4f);
    EXPECT_NEAR(block[kBlock / 2], 0.25f, 1e-3f);
    EXPECT_NEAR(block.back(), 0.0f, 1e-4f);
    EXPECT_EQ(RenderBlock(mixer, kBlock), 0.0f);
    layer->SetMixGain(1);
    layer->SetVolume(0.5f);
    mixer.Publish(h.game());
    mixer.Render(block.data(), kBlock);
    EXPECT_NEAR(block.front(), 0.0f, 1e-4f);
    EXPECT_NEAR(block.back(), 0.25f, 1e-4f);
}

TEST(AudioTest, VoicesKeepTimeWhenFramesOutrunTheDevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    DesktopHarness h(WithAudio());
    if (!h.ok()) GTEST_SKIP() << h.error();
    ASSERT_TRUE(h.app().audioOpen());
    AudioClip blip{"blip", 22050, std::vector<float>(22050 / 2, 0.3f)};  // half a second
    AudioSource* source = AddSource(h.game(), h.game().audio().Add(blip), false);
    source->Play();
    h.Frames(24);  // 0.4 s of frames, rendered far faster than real time
    EXPECT_TRUE(source->isPlaying());
    h.Frames(12);
    EXPECT_FALSE(source->isPlaying());
}

TEST(AudioTest, WithoutAnAudioDeviceTheRuntimeAdvancesVoices) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    DesktopHarness h(WithAudio());
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!h.ok()) GTEST_SKIP() << h.error();
    EXPECT_FALSE(h.app().audioOpen());
    EXPECT_FALSE(h.game().externalAudioMixer);
    AudioClip blip{"blip", 22050, std::vector<float>(22050 / 2, 0.3f)};
    AudioSource* source = AddSource(h.game(), h.game().audio().Add(blip), false);
    source->Play();
    h.Frames(36);
    EXPECT_FALSE(source->isPlaying());
}

}  // namespace
}  // namespace ls::test
