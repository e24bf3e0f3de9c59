// Sound through SDL: a looping source reaches the device, voices keep their timing when
// frames run faster than real time, and a missing device leaves the runtime advancing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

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
        h.app().mixer().Drain(2);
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
    EXPECT_LE(h.app().mixer().queuedFrames(), uint32_t(desktop::Mixer::kRate / 5));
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
