#pragma once
// The desktop game: SDL2 window, GLES 3 renderer, UI, input, mixer and device services
// around one Game, and the loop that runs it (interactive, screenshot or benchmark).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/math.h"
#include "platform/sdl/gl_program.h"

namespace ls::play {
class RideControls;
}

namespace ls::desktop {

using play::RideControls;

class ColourGrading;
class DesktopDevice;
class FontAtlas;
class InputMapper;
class Mixer;
class RenderTarget;
class SceneRenderer;
class UiRenderer;
class Window;

struct DesktopOptions {
    int width = 1280, height = 720;  // window size
    bool fullscreen = false;
    std::filesystem::path screenshotPath;  // set: render, write this PNG and stop
    double screenshotAfter = 0;            // game seconds rendered first, at 60 frames a second
    double benchSeconds = 0;               // > 0: run unthrottled this long, print fps as JSON
    bool scripted = false;  // a script plays: no pausing on focus changes, no waiting for vsync
    std::filesystem::path assetDir;        // holds fonts/; empty: the build's, then the system's
    bool vsync = true;
    int msaa = 4;
    int shadowMapSize = 2048;  // 0: no shadows
    bool audio = true;
    bool logToStderr = true;
    bool verbose = false;
    std::string title = "Lanesplit";
};

// Takes the desktop's own options out of `args`: --fullscreen, --screenshot FILE,
// --after S, --bench S, --width N, --height N, --no-audio, --no-vsync, --msaa N, --shadow-map N,
// --assets DIR. Leaves the rest; false with `error` on a bad value.
bool TakeDesktopOptions(std::vector<std::string>& args, DesktopOptions& options,
                        std::string& error);
extern const char* const kDesktopOptionsHelp;

// Ties the keys to the ride (GameRideBindings() in ride_bindings.h binds the game's own).
// Unbound, the keys reach only InputState.
struct RideBindings {
    // The running ride's controls, looked up each frame; none outside a ride.
    std::function<RideControls*(Game&)> findControls;
    // Losing the window's focus pauses the ride.
    std::function<void(Game&)> pauseRide;
    // Esc, P and a controller's Start; unset: pauseRide.
    std::function<void(Game&)> pauseKey;
    // Called before each frame, after the player's input (an autopilot presses here).
    std::function<void(Game&)> beforeFrame;
};

struct BenchResult {
    double framesPerSecond = 0;
    long long frames = 0;
    double drawCallsPerFrame = 0;
    double instancesPerFrame = 0;  // meshes drawn, shadow pass included
    // CPU microseconds a frame on the main thread: the renderer's own work outside GL, and the
    // game's frame without the rendering.
    double rendererOwnMicros = 0;
    double gameFrameMicros = 0;
    int width = 0, height = 0;
    std::string renderer;
};

// One frame's pixels, rows top first.
struct Screenshot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

class DesktopApp {
  public:
    explicit DesktopApp(DesktopOptions options);
    ~DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    // Starts SDL, the window, GL, the renderers and audio, and makes the game with the
    // desktop's device. False with `error` when there is no display or no GLES 3.
    bool Open(GameOptions gameOptions, std::string& error);
    Game& game() { return *game_; }

    // Runs until quit, or renders the screenshot, or runs the benchmark; the exit code.
    int Run();
    // One frame of `dt` seconds: events, input, the game's frame (which renders), audio,
    // present. With `capture`, the frame's pixels are read back before presenting.
    void Step(double dt, Screenshot* capture = nullptr);
    static bool WritePng(const Screenshot& shot, const std::filesystem::path& path);
    // Runs frames of 1/60 s as fast as they render for `seconds` of wall time (after a
    // short warm-up), waiting for each to finish drawing.
    BenchResult Bench(double seconds);
    // CPU seconds of the last step's game frame on the main thread, the rendering left out.
    double lastGameFrameSeconds() const { return frameSeconds_ - renderSeconds_; }

    const DrawStats& frameStats() const { return stats_; }
    Vec2 framebufferSize() const;
    bool quitRequested() const;
    bool audioOpen() const;

    RideBindings bindings;
    Window& window() { return *window_; }
    Mixer& mixer() { return *mixer_; }
    InputMapper& input() { return *input_; }
    DesktopDevice& device() { return *device_; }

  private:
    void Render();
    void PauseRide();
    void PauseKey();
    void PumpEvents();
    bool ReadFrame(Screenshot& shot);

    DesktopOptions options_;
    bool sdlStarted_ = false;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Mixer> mixer_;
    std::unique_ptr<InputMapper> input_;
    std::unique_ptr<FontAtlas> font_;
    std::unique_ptr<RenderTarget> target_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UiRenderer> ui_;
    std::unique_ptr<ColourGrading> grading_;
    std::unique_ptr<Game> game_;
    DesktopDevice* device_ = nullptr;  // owned by the game
    DrawStats stats_;
    double realDelta_ = 0;
    double frameSeconds_ = 0, renderSeconds_ = 0;  // the last frame's, for the bench
    bool quit_ = false;
    bool hadFocus_ = false;
    bool scripted_ = false;  // screenshot or benchmark: no pausing on focus changes
};

// Opens the window, lets `setUp` register and load the game's scenes, and runs with the
// game's ride bindings. Returns the process exit code (0 fine, 1 failure).
int RunDesktop(const DesktopOptions& options, GameOptions gameOptions,
               const std::function<void(Game&)>& setUp);
// The same with other bindings, and with `run` in place of the interactive loop when given.
int RunDesktop(const DesktopOptions& options, GameOptions gameOptions,
               const std::function<void(Game&)>& setUp, RideBindings bindings,
               const std::function<int(DesktopApp&)>& run = {});

}  // namespace ls::desktop
