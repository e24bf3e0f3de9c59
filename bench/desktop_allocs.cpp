// Heap allocations per steady desktop ride frame: the real ride scene in a 1280 × 720 window
// (multisampling and shadows as a player has them), the autopilot riding past traffic, counted
// from just after the countdown. Goal: 0 on the main thread, which runs the game, the scene
// and UI renderers, text layout and the input mapper; the allocations of the GL driver's own
// threads are shown apart. Under no display it starts its own Xvfb (llvmpipe then renders).
// With --ghost every ride has a record ride's ghost along (a path written for the road first).
// With "all" the rides are two-way, seen from the helmet, on the fastest bike held in a wheelie.
// Usage: desktop_alloc_bench [seconds counted, default 30] [all] [--ghost]
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "core/data_folder.h"
#include "core/game.h"
#include "core/keys.h"
#include "core/scene_object.h"
#include "desktop/xvfb_display.h"
#include "platform/sdl/desktop_app.h"
#include "platform/sdl/ride_bindings.h"
#include "play/autopilot.h"
#include "ride/bike_controller.h"
#include "ride/ghost_file.h"
#include "ride/ghost_path.h"
#include "ride/ghost_recorder.h"
#include "ride/input_system.h"
#include "ride/wheelie.h"
#include "scenes/game_scenes.h"
#include "scenes/road_builder.h"
#include "scenes/scene_content.h"
#include "support/alloc_counter.h"
#include "support/temp_dir.h"
#include "world/collision_controller.h"

namespace {

// A record ride's ghost for endless rides on `env`: after the countdown, three minutes weaving
// across a lane at 70 m/s from where the bike starts.
void WriteGhost(const std::filesystem::path& dataDir, int env, float startX, float startZ) {
    ls::GhostPathWriter path(1 << 20);
    for (int i = 0; i < 180 * 50; ++i) {
        const double t = i * 0.02;
        path.Add({startX + 2 * std::sin(t * 0.5), 0.43, startZ + std::max(0.0, t - 4) * 70,
                  static_cast<float>(10 * std::cos(t * 0.5))});
    }
    ls::GhostFile ghost;
    ghost.kind = {ls::RideKind::Type::Endless, env};
    ghost.samples = path.samples();
    ghost.path = path.bytes();
    ls::DataFolder(ls::GhostRecorder::Folder(dataDir))
        .WriteAllBytes(ls::GhostFileName(ghost.kind), ls::EncodeGhostFile(ghost));
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 && argv[1][0] != '-' && std::string(argv[1]) != "all" ? std::atof(argv[1]) : 30.0;
    bool withGhost = false, everything = false;
    for (int i = 1; i < argc; ++i) {
        withGhost = withGhost || std::string(argv[i]) == "--ghost";
        everything = everything || std::string(argv[i]) == "all";
    }
    ls::test::TempDir dataDir("desktop-alloc-bench");
    ls::test::XvfbDisplay display;
    if (!std::getenv("DISPLAY")) {
        std::string error;
        if (!display.Start(error)) {
            std::cerr << "desktop_alloc_bench: " << error << "\n";
            return 1;
        }
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const auto content =
        std::make_shared<const ls::scenes::SceneContent>(ls::scenes::LoadSceneContent());
    for (int env = 0; env < static_cast<int>(content->environments.size()); ++env) {
        ls::desktop::DesktopOptions options;
        options.vsync = false;
        options.logToStderr = false;
        ls::desktop::DesktopApp app(options);
        std::string error;
        ls::GameOptions gameOptions;
        gameOptions.dataDir = dataDir.path();
        if (!app.Open(std::move(gameOptions), error)) {
            std::cerr << "desktop_alloc_bench: " << error << "\n";
            return 1;
        }
        ls::Game& game = app.game();
        app.bindings = ls::desktop::GameRideBindings();
        ls::scenes::RegisterGameScenes(game, content);
        game.store().SetInt(ls::keys::kCurrentMode, 1);
        game.store().SetInt(ls::keys::kCoins, 0);
        if (withGhost) {
            const ls::scenes::EnvironmentDef& road =
                content->environments[static_cast<size_t>(env)];
            WriteGhost(dataDir.path(), env, road.road.laneCentre(0),
                       ls::scenes::SegmentStart(road) + content->ride.bikeStartOffset);
        }
        if (everything) {
            game.store().SetInt(ls::keys::kTrafficMode, 1);
            game.store().SetInt(ls::keys::kCameraMode, 1);
            game.store().SetInt(ls::keys::kCurrentBike, 4);
        }
        game.LoadSceneNow(ls::scenes::RideScene(env));
        const bool ghostAlong = game.FindByName("Ghost") != nullptr;
        ls::play::Autopilot autopilot(game);
        app.bindings.beforeFrame = [&](ls::Game&) { autopilot.BeforeFrame(); };
        for (int i = 0; i < 300; ++i) app.Step(1.0 / 60);  // the countdown and the ride's start
        const auto* collisions = ls::BikeController::instance->object().GetComponent<ls::CollisionController>();
        const auto* wheelie = ls::BikeController::instance->object().GetComponent<ls::Wheelie>();
        if (everything && ls::InputSystem::Instance) ls::InputSystem::Instance->StartWheelie();
        const int passesBefore = collisions->ScoreCounter;
        const int frames = static_cast<int>(seconds * 60);
        size_t mainThread = 0, allThreads = 0;
        for (int i = 0; i < frames; ++i) {
            ls::test::AllocationScope all;
            ls::test::ThreadAllocationScope own;
            app.Step(1.0 / 60);
            mainThread += own.count();
            allThreads += all.count();
        }
        std::cout << "{\"env\":" << env << ",\"ghost\":" << (ghostAlong ? "true" : "false")
                  << ",\"frames\":" << frames
                  << ",\"close_passes\":" << collisions->ScoreCounter - passesBefore
                  << ",\"wheelie_seconds\":" << (wheelie ? wheelie->seconds : 0.0)
                  << ",\"main_thread_allocs\":" << mainThread
                  << ",\"main_thread_allocs_per_frame\":" << double(mainThread) / frames
                  << ",\"all_threads_allocs_per_frame\":" << double(allThreads) / frames << "}"
                  << std::endl;
    }
    return 0;
}
