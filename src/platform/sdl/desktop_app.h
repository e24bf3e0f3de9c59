#pragma once
// The desktop game: SDL2 window, GLES 3 renderer, UI, input, mixer and device services
// around one Game, and the loop that runs it (interactive, screenshot or benchmark).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/device.h"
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

// A phone's GPU samples ETC2 blocks itself: a quarter of the texture memory and bandwidth of
// RGBA8 (8 bits a texel with the alpha block, against 32). A desktop driver mostly expands the
// blocks to RGBA8 on upload and keeps them beside (llvmpipe does: the same frame rate either
// way, 0.7 MB more resident), so there the game decodes them itself.
#ifdef __ANDROID__
inline constexpr bool kEtc2TexturesByDefault = true;
#else
inline constexpr bool kEtc2TexturesByDefault = false;
#endif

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
    // --textures etc2|rgba8: the surface textures' ETC2 blocks go to the GPU as they are, or
    // decoded to RGBA8 first (see kEtc2TexturesByDefault).
    bool etc2Textures = kEtc2TexturesByDefault;
    bool audio = true;
    bool logToStderr = true;
    bool verbose = false;
    std::string title = "Lanesplit";
    ScreenInsets safeArea;  // --safe-area L,T,R,B: a phone's cut-outs, in pixels
};

// Takes the desktop's own options out of `args`: --fullscreen, --screenshot FILE,
// --after S, --bench S, --width N, --height N, --no-audio, --no-vsync, --msaa N, --shadow-map N,
// --textures etc2|rgba8, --assets DIR, --safe-area L,T,R,B. Leaves the rest; false with
// `error` on a bad value.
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
    size_t textureBytes = 0;  // the surface textures' on the GPU
    bool etc2Textures = false;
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
    // Draws the game as it stands again, with no events and no game frame, and returns its
    // pixels (the same picture twice, before and after the context is lost).
    Screenshot Redraw();
    static bool WritePng(const Screenshot& shot, const std::filesystem::path& path);
    // Runs frames of 1/60 s as fast as they render for `seconds` of wall time (after a
    // short warm-up), waiting for each to finish drawing.
    BenchResult Bench(double seconds);
    // CPU seconds of the last step's game frame on the main thread, the rendering left out.
    double lastGameFrameSeconds() const { return frameSeconds_ - renderSeconds_; }

    // The phone's life cycle (SDL's application events reach these through the event queue).
    // Leaving the screen lets go of every finger and key, pauses the ride, flushes the saved
    // game and stops the sound; while away no frame runs and nothing is drawn (a phone gives
    // the app no surface). Work under way on other threads (downloads, background jobs) goes
    // on and is taken up by the first frame back.
    void EnterBackground();
    void EnterForeground();
    // The system is short of memory: the saved game is flushed, as the app may be killed next.
    void LowMemory();
    bool inBackground() const { return background_; }
    // Destroys the window's GL context and makes a new one, then every texture, mesh and shader
    // again, as after a phone dropped the context. False with `error` when it cannot.
    bool LoseContext(std::string& error);
    // Makes every GL object of the renderers again in the current context (the context was
    // lost: SDL says so with a device reset). False with `error` when they cannot be made.
    bool RemakeRenderer(std::string& error);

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
    bool MakeRenderer(std::string& error);
    void DrawCutouts(Vec2 size);
    void HandleAppEvent(uint32_t type);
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
    bool background_ = false;
    bool firstFrameShown_ = false;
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
