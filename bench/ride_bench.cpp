// Ride costs: one frame of a riding bike with its display, input, camera and sounds, and
// building a bike template from the catalog.
#include <benchmark/benchmark.h>

#include "core/game.h"
#include "core/keys.h"
#include "ride/audio_manager.h"
#include "ride/bike_catalog.h"
#include "ride/bike_controller.h"
#include "ride/bike_factory.h"
#include "ride/camera_follow.h"
#include "ride/camera_shake.h"
#include "ride/game_manager.h"
#include "ride/input_system.h"
#include "ride/needle.h"
#include "ride/sound_synth.h"
#include "support/alloc_counter.h"

namespace ls {
namespace {

// A time-trial ride, throttle held and steering by tilt, past its countdown.
void BM_RidingFrame(benchmark::State& state) {
    Game game;
    game.store().SetInt(keys::kCurrentMode, 2);
    game.store().SetInt(keys::kSteerMode, 1);
    game.store().SetInt(keys::kVibrate, 3);
    RegisterGameSounds(game.audio());
    SceneObject* audioObject = game.CreateObject("Audio");
    AudioSource* music = audioObject->AddComponent<AudioSource>([](AudioSource& s) { s.loop = true; });
    AudioSource* sfx = game.CreateObject("Sfx", audioObject)->AddComponent<AudioSource>();
    audioObject->AddComponent<AudioManager>([&](AudioManager& a) {
        a.MusicSounds = SoundsFromLibrary(game.audio(), kMusicNames);
        a.SFXSounds = SoundsFromLibrary(game.audio(), kSfxNames);
        a.musicSource = music;
        a.sfxSource = sfx;
    });
    SceneObject* hud = game.CreateObject("Canvas");
    auto label = [&](const char* name) { return game.CreateObject(name, hud)->AddComponent<Label>(); };
    Label* speed = label("Speed");
    Label* distance = label("Distance");
    Label* count = label("Count");
    game.CreateObject("GameManager")->AddComponent<GameManager>([&](GameManager& g) {
        g.Canvas = hud;
        g.currentSpeedText = speed;
        g.distanceText = distance;
        g.timeCountText = count;
        g.checkpointTime = 1000000;
    });
    game.CreateObject("Input")->AddComponent<InputSystem>();
    SceneObject* camera = game.CreateObject("Camera");
    camera->AddComponent<CameraFollow>();
    game.CreateObject("Shake", camera)->AddComponent<CameraShake>();
    game.CreateObject("Needle")->AddComponent<Needle>();

    const BikeCatalog catalog = LoadBikeCatalog();
    SceneObject* tmpl = BuildBikeTemplate(game, catalog.bikes[2]);
    game.Instantiate(*tmpl, {0, 0.43f, 0}, kIdentityQuat);
    game.input().SetAcceleration({0.2f, -1, 0});
    for (int i = 0; i < 6 * 60; ++i) game.Frame(1.0 / 60);
    BikeController::instance->isThrottle = true;
    for (int i = 0; i < 60; ++i) game.Frame(1.0 / 60);

    const size_t before = test::AllocationCount();
    test::SetCountingAllocations(true);
    for (auto _ : state) game.Frame(1.0 / 60);
    test::SetCountingAllocations(false);
    state.counters["allocs_per_frame"] =
        benchmark::Counter(double(test::AllocationCount() - before) / double(state.iterations()));
}
BENCHMARK(BM_RidingFrame);

void BM_BuildBikeTemplate(benchmark::State& state) {
    Game game;
    const BikeCatalog catalog = LoadBikeCatalog();
    for (auto _ : state) {
        SceneObject* tmpl = BuildBikeTemplate(game, catalog.bikes[0]);
        game.Remove(tmpl);
        game.Frame(1.0 / 60);
    }
}
BENCHMARK(BM_BuildBikeTemplate);

}  // namespace
}  // namespace ls

BENCHMARK_MAIN();
