// Frames per second and draw calls of the desktop renderer on the real ride (the densest road,
// its models and textures, the autopilot riding), at 1280 × 720, with and without shadows and
// multisampling (shadows+msaa4 is what a player has); then the game frame of a real ride in the
// window against the same frame headless, in one process. Under no display it starts its own
// Xvfb (llvmpipe then renders, on the CPU).
// Usage: desktop_fps_bench [seconds per renderer config, default 5] [ride seconds, default 60]
#include <time.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/keys.h"
#include "core/physics/physics_world.h"
#include "core/render_components.h"
#include "desktop/xvfb_display.h"
#include "platform/sdl/desktop_app.h"
#include "platform/sdl/ride_bindings.h"
#include "play/autopilot.h"
#include "scenes/game_scenes.h"
#include "scenes/scene_content.h"

namespace {

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

constexpr int kDensestRoad = 0;
constexpr uint64_t kRideSeed = 3;

// The ride scene of the densest road, endless, on a fresh saved game of `game`.
void LoadRide(ls::Game& game, const std::shared_ptr<const ls::scenes::SceneContent>& content) {
    ls::scenes::RegisterGameScenes(game, content);
    game.store().SetInt(ls::keys::kCurrentMode, 1);
    game.LoadSceneNow(ls::scenes::RideScene(kDensestRoad));
}

// Writes over more memory than the caches hold, as a renderer's frame does: the next game
// frame starts with cold caches.
void ColdCaches() {
    static std::vector<unsigned char> sweep(64u << 20);
    for (size_t i = 0; i < sweep.size(); i += 64) sweep[i] = static_cast<unsigned char>(sweep[i] + 1);
}

// The same ride in the window (shadows and multisampling as a player has them), then headless
// on its own, in one process; each game frame timed in the main thread's CPU time without the
// rendering and without the autopilot's planning (which stands in for a player's thumbs).
// Goal: window_over_headless at most 1.5. Then as many headless frames again, each with cold
// caches (`headless_cold`): how much of the window's cost cold caches alone explain. Each
// figure beside the part of it spent in Bullet's own step (`_bullet_us`), which our layout
// does not decide.
struct FrameTimes {
    double seconds = 0, bullet = 0;
};

FrameTimes TimedFrames(ls::Game& game, ls::play::Autopilot& pilot, int frames, bool cold) {
    FrameTimes t;
    game.physics().MeasureBulletStep(true);
    const double bulletBefore = game.physics().bulletStepSeconds();
    for (int i = 0; i < frames; ++i) {
        pilot.BeforeFrame();
        if (cold) ColdCaches();
        const double start = ThreadCpuSeconds();
        game.Frame(1.0 / 60);
        t.seconds += ThreadCpuSeconds() - start;
    }
    t.bullet = game.physics().bulletStepSeconds() - bulletBefore;
    return t;
}

int RideFrames(double seconds) {
    const auto content = std::make_shared<const ls::scenes::SceneContent>(ls::scenes::LoadSceneContent());
    const int frames = static_cast<int>(seconds * 60);
    double window = 0, windowBullet = 0;
    {
        ls::desktop::DesktopOptions options;
        options.vsync = false;
        options.audio = false;
        options.logToStderr = false;
        ls::desktop::DesktopApp app(options);
        std::string error;
        ls::GameOptions windowOptions;
        windowOptions.seed = kRideSeed;
        if (!app.Open(std::move(windowOptions), error)) {
            std::cerr << "desktop_fps_bench: " << error << "\n";
            return 1;
        }
        app.bindings = ls::desktop::GameRideBindings();
        LoadRide(app.game(), content);
        ls::play::Autopilot pilot(app.game());
        app.bindings.beforeFrame = [&](ls::Game&) { pilot.BeforeFrame(); };
        for (int i = 0; i < 300; ++i) app.Step(1.0 / 60);  // the countdown and the ride's start
        ls::PhysicsWorld& physics = app.game().physics();
        physics.MeasureBulletStep(true);
        const double bulletBefore = physics.bulletStepSeconds();
        for (int i = 0; i < frames; ++i) {
            app.Step(1.0 / 60);
            window += app.lastGameFrameSeconds();
        }
        windowBullet = physics.bulletStepSeconds() - bulletBefore;
    }
    ls::GameOptions headlessOptions;
    headlessOptions.seed = kRideSeed;
    ls::Game headless(std::move(headlessOptions));
    LoadRide(headless, content);
    ls::play::Autopilot pilot(headless);
    TimedFrames(headless, pilot, 300, false);
    const FrameTimes alone = TimedFrames(headless, pilot, frames, false);
    const FrameTimes cold = TimedFrames(headless, pilot, frames, true);
    std::cout << "{\"config\":\"ride\",\"env\":" << kDensestRoad << ",\"frames\":" << frames
              << ",\"window_game_frame_us\":" << window / frames * 1e6
              << ",\"headless_game_frame_us\":" << alone.seconds / frames * 1e6
              << ",\"window_over_headless\":" << window / alone.seconds
              << ",\"headless_cold_game_frame_us\":" << cold.seconds / frames * 1e6
              << ",\"window_bullet_us\":" << windowBullet / frames * 1e6
              << ",\"headless_bullet_us\":" << alone.bullet / frames * 1e6
              << ",\"headless_cold_bullet_us\":" << cold.bullet / frames * 1e6 << "}" << std::endl;
    return 0;
}

// The ride's frames per second with one renderer config, once the countdown is over (run
// without drawing, so that the seconds go to riding).
int RendererConfig(const char* name, int msaa, int shadowMap, double seconds,
                   const std::shared_ptr<const ls::scenes::SceneContent>& content) {
    ls::desktop::DesktopOptions options;
    options.msaa = msaa;
    options.shadowMapSize = shadowMap;
    options.audio = false;
    options.vsync = false;
    options.logToStderr = false;
    ls::desktop::DesktopApp app(options);
    std::string error;
    ls::GameOptions gameOptions;
    gameOptions.seed = kRideSeed;
    if (!app.Open(std::move(gameOptions), error)) {
        std::cerr << "desktop_fps_bench: " << error << "\n";
        return 1;
    }
    app.bindings = ls::desktop::GameRideBindings();
    LoadRide(app.game(), content);
    ls::play::Autopilot pilot(app.game());
    const std::function<void()> render = std::move(app.game().onRender);
    app.game().onRender = nullptr;
    TimedFrames(app.game(), pilot, 300, false);
    app.game().onRender = render;
    app.bindings.beforeFrame = [&](ls::Game&) { pilot.BeforeFrame(); };
    std::vector<ls::MeshRenderer*> meshes;
    app.game().FindObjectsOfType(meshes);
    const ls::desktop::BenchResult r = app.Bench(seconds);
    std::cout << "{\"config\":\"" << name << "\",\"env\":" << kDensestRoad
              << ",\"mesh_renderers\":" << meshes.size() << ",\"fps\":" << r.framesPerSecond
              << ",\"frames\":" << r.frames << ",\"draw_calls_per_frame\":" << r.drawCallsPerFrame
              << ",\"instances_per_frame\":" << r.instancesPerFrame << ",\"width\":" << r.width
              << ",\"height\":" << r.height << ",\"renderer\":\"" << r.renderer << "\"}" << std::endl;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    const double rideSeconds = argc > 2 ? std::atof(argv[2]) : 60.0;
    ls::test::XvfbDisplay display;
    if (!std::getenv("DISPLAY")) {
        std::string error;
        if (!display.Start(error)) {
            std::cerr << "desktop_fps_bench: " << error << "\n";
            return 1;
        }
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    struct Config {
        const char* name;
        int msaa, shadowMap;
    };
    const auto content = std::make_shared<const ls::scenes::SceneContent>(ls::scenes::LoadSceneContent());
    for (const Config& c : {Config{"plain", 0, 0}, Config{"shadows", 0, 2048}, Config{"msaa4", 4, 0},
                            Config{"shadows+msaa4", 4, 2048}}) {
        if (seconds <= 0) break;
        if (const int failed = RendererConfig(c.name, c.msaa, c.shadowMap, seconds, content)) return failed;
    }
    return rideSeconds > 0 ? RideFrames(rideSeconds) : 0;
}
