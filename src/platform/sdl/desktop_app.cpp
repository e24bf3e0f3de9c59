/*
 * Runs the game in an SDL window: it reads command-line options, opens the window, sound and
 * renderer, and drives the frames until something asks to quit. RunDesktop builds a DesktopApp,
 * calls Open, installs the ride bindings, lets the caller fill the game, then enters Run or a loop
 * of the caller's. Step is the heart of it: events, input, one game frame that draws through the
 * onRender hook, an optional read-back, the swap, then sound. Screenshot and benchmark runs use
 * the same Step with a fixed time step. Open must succeed before the other work, since those
 * methods use the window and game without checking.
 */
#include "platform/sdl/desktop_app.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <charconv>
#include <chrono>
#include <iostream>
#include <thread>

#include "core/game.h"
#include "core/log.h"
#include "core/render_components.h"
#include "platform/sdl/colour_grading.h"
#include "platform/sdl/desktop_device.h"
#include "platform/sdl/font_atlas.h"
#include "platform/sdl/input_mapper.h"
#include "platform/sdl/mixer.h"
#include "platform/sdl/render_target.h"
#include "platform/sdl/ride_bindings.h"
#include "platform/sdl/scene_renderer.h"
#include "platform/sdl/ui_renderer.h"
#include "platform/sdl/window.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace ls::desktop {

namespace {
// Seconds a frame lasts in screenshot and benchmark runs. A fixed step keeps game time independent
// of how fast the machine draws: 120 frames are two game seconds however long they take.
constexpr double kScriptedStep = 1.0 / 60.0;

// Tells Render whether it needs the multisampled target. One enabled camera is enough, and
// disabled ones among those shown do not count.
bool ShowsScene(Game& game) {
    for (const Camera* camera : game.Shown<Camera>())
        if (camera->enabled) return true;
    return false;
}

// Accepts the text only if the whole of it is a number: "2.5" passes, while "60fps" stops at the f
// and fails, as does an empty string. Unlike strtod, from_chars ignores the locale and skips no
// leading space.
bool ParseNumber(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// "L,T,R,B": four whole numbers of pixels, none negative.
bool ParseInsets(const std::string& text, ScreenInsets& out) {
    // Parsed into a local array first, so a bad list leaves the caller's insets as they were.
    int values[4] = {};
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 4; ++i) {
        auto [ptr, ec] = std::from_chars(at, end, values[i]);
        // A value too big for an int comes back as an error in ec; the upper bound then keeps out
        // sizes no screen has.
        if (ec != std::errc() || values[i] < 0 || values[i] > 100000) return false;
        at = ptr;
        // A comma must follow each of the first three numbers. "0,80,0,40" gives left 0, top 80,
        // right 0, bottom 40, while "1,2,3" fails here after the 3.
        if (i < 3) {
            if (at == end || *at != ',') return false;
            ++at;
        }
    }
    // Text left over after the fourth number, as in "1,2,3,4,5", makes the whole list invalid.
    if (at != end) return false;
    out = {values[0], values[1], values[2], values[3]};
    return true;
}
}  // namespace

// Keep this in step with TakeDesktopOptions below, which does the parsing; nothing ties the two
// together.
const char* const kDesktopOptionsHelp =
    "  --fullscreen        start in full screen (F11 toggles)\n"
    "  --width N, --height N  window size (default 1280 x 720)\n"
    "  --screenshot FILE   render, write FILE as PNG and exit\n"
    "  --after S           with --screenshot: game seconds first, at 60 frames a second\n"
    "  --bench S           run unthrottled for S seconds; print frames per second as JSON\n"
    "  --no-audio          no sound device\n"
    "  --no-vsync          do not wait for the display\n"
    "  --msaa N            multisampling (default 4; 0 off)\n"
    "  --shadow-map N      shadow map size in texels (default 2048; 0 no shadows)\n"
    "  --textures etc2|rgba8  surface textures as ETC2 blocks or decoded texels on the GPU\n"
    "                      (default rgba8 on a desktop, etc2 on a phone)\n"
    "  --assets DIR        folder holding fonts/\n"
    "  --safe-area L,T,R,B  pixels a phone's cut-outs take at the left, top, right and bottom:\n"
    "                      the HUD, menus and ads keep clear of them\n";

// Takes out the options it knows and leaves the others in args, in their order, for the caller to
// parse. On an error it returns false with args untouched, though options read before the bad one
// are already stored in o. A repeated option takes its last value.
bool TakeDesktopOptions(std::vector<std::string>& args, DesktopOptions& o, std::string& error) {
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        // A reference to the option's own element, so it still names the option after i has moved
        // on to its value.
        const std::string& a = args[i];
        // Reads the argument after the option and steps i past it, so the loop does not take the
        // number for an option. With a minimum of 64, "--width 63" is refused and "--width 64"
        // passes.
        auto value = [&](double& out, double min) {
            if (i + 1 >= args.size() || !ParseNumber(args[i + 1], out) || out < min) {
                error = a + " needs a number";
                return false;
            }
            ++i;
            return true;
        };
        double v = 0;
        if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--no-audio") {
            o.audio = false;
        } else if (a == "--no-vsync") {
            o.vsync = false;
        } else if (a == "--screenshot" || a == "--assets") {
            if (i + 1 >= args.size()) {
                error = a + " needs a path";
                return false;
            }
            (a == "--screenshot" ? o.screenshotPath : o.assetDir) = args[++i];
        } else if (a == "--safe-area") {
            if (i + 1 >= args.size() || !ParseInsets(args[i + 1], o.safeArea)) {
                error = "--safe-area needs L,T,R,B: four whole numbers of pixels";
                return false;
            }
            ++i;
        } else if (a == "--textures") {
            if (i + 1 >= args.size() || (args[i + 1] != "etc2" && args[i + 1] != "rgba8")) {
                error = "--textures needs etc2 or rgba8";
                return false;
            }
            // Either word sets the choice outright, so the platform's default no longer matters
            // once the option is given.
            o.etc2Textures = args[++i] == "etc2";
        } else if (a == "--after") {
            if (!value(o.screenshotAfter, 0)) return false;
        } else if (a == "--bench") {
            if (!value(o.benchSeconds, 0)) return false;
        } else if (a == "--width" || a == "--height" || a == "--msaa" || a == "--shadow-map") {
            // All four share one path through v: the number may have a fraction, which the cast to
            // int drops, so 800.9 becomes 800. Window sides start at 64, while the other two allow
            // 0 to switch the feature off.
            if (!value(v, a == "--width" || a == "--height" ? 64 : 0)) return false;
            (a == "--width"    ? o.width
             : a == "--height" ? o.height
             : a == "--msaa"   ? o.msaa
                               : o.shadowMapSize) = int(v);
        } else {
            rest.push_back(a);
        }
    }
    args = std::move(rest);
    return true;
}

DesktopApp::DesktopApp(DesktopOptions options) : options_(std::move(options)) {}

// Also runs after an Open that failed part way, hence the null checks. The render hook goes first
// because it captures this and draws with the objects released next; SDL_Quit comes last, once the
// window is closed.
DesktopApp::~DesktopApp() {
    // GL objects go while the context lives; the game goes before the window it draws to.
    if (game_) game_->onRender = nullptr;
    ui_.reset();
    grading_.reset();
    scene_.reset();
    target_.reset();
    if (mixer_) mixer_->Close();
    game_.reset();
    input_.reset();
    if (window_) window_->Close();
    if (sdlStarted_) SDL_Quit();
}

// Starts everything in order of need: SDL, window, game, input, font, renderer, sound. On failure
// it fills error and returns false, and the destructor clears up whatever was started. Missing
// fonts, sensors, controllers or sound do not fail it.
bool DesktopApp::Open(GameOptions gameOptions, std::string& error) {
    // These hints are set before SDL_Init so that they hold from the start. The two touch hints
    // make a finger also act as a mouse but never a mouse as a finger, so one click does not
    // arrive twice.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // A phone's pause reaches the loop as events (it then stops drawing by itself) instead of
    // SDL blocking the loop before the game has heard of it.
    SDL_SetHint(SDL_HINT_ANDROID_BLOCK_ON_PAUSE, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return false;
    }
    sdlStarted_ = true;
    // Scripted runs use the fixed step, may draw off screen, do not wait for the display and
    // ignore a lost focus.
    scripted_ = !options_.screenshotPath.empty() || options_.benchSeconds > 0 || options_.scripted;
    // Without a display SDL falls back to drawing off screen: fine for a screenshot or a
    // benchmark, but nobody could see or play an interactive game.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!scripted_ && (driver == "offscreen" || driver == "dummy")) {
        error = "no display (only SDL's " + driver + " video driver is available)";
        return false;
    }
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);  // optional: no controllers without it
    SDL_InitSubSystem(SDL_INIT_SENSOR);          // optional: tilt from the keys without it

    WindowOptions wo;
    wo.title = options_.title;
    wo.width = options_.width;
    wo.height = options_.height;
    wo.fullscreen = options_.fullscreen;
    // Waiting for the display would hold a benchmark to the monitor's refresh rate and slow down a
    // screenshot's run-up.
    wo.vsync = options_.vsync && !scripted_;
    window_ = std::make_unique<Window>();
    if (!window_->Open(wo, error)) {
        error = "cannot open an OpenGL ES 3.0 window: " + error;
        return false;
    }

    auto device = std::make_unique<DesktopDevice>();
    // The game takes ownership of the device just below; device_ is a borrowed pointer, good only
    // while game_ lives.
    device_ = device.get();
    device->safeArea = options_.safeArea;
    gameOptions.device = std::move(device);
    game_ = std::make_unique<Game>(std::move(gameOptions));
    if (options_.logToStderr) game_->log().AddSink(std::make_shared<StderrSink>(options_.verbose));
    Log& log = game_->log();

    input_ = std::make_unique<InputMapper>();
    // PauseKey looks at the bindings when the key is pressed, so it works although RunDesktop sets
    // them after Open has returned.
    input_->onPause = [this] { PauseKey(); };
    input_->onToggleFullscreen = [this] { window_->ToggleFullscreen(); };
    if (input_->OpenSensors()) log.Debug("input: tilt from the device's accelerometer");
    device_->Connect(window_->sdl(), game_.get(), input_.get());

    font_ = std::make_unique<FontAtlas>();
    const std::filesystem::path fonts = FindFontDirectory(options_.assetDir);
    // The empty check comes first, so Load is not tried with paths built from no folder. A failure
    // is logged and the app carries on.
    if (fonts.empty() || !font_->Load(fonts / "DejaVuSans.ttf", fonts / "DejaVuSans-Bold.ttf", log,
                                      fonts / FontAtlas::kBakedGlyphsFile))
        log.Error("text: DejaVu Sans not found; labels are not drawn");
    if (!MakeRenderer(error)) return false;
    // Set only once the renderer has been built, since Render uses its parts unchecked.
    game_->onRender = [this] { Render(); };

    // The mixer is made even with --no-audio, because Step asks it whether it is open. The game is
    // told of an outside mixer only when a sound device did open.
    mixer_ = std::make_unique<Mixer>();
    if (options_.audio && mixer_->Open(log)) game_->externalAudioMixer = true;
    return true;
}

// Builds every part that draws, for the first time or after the GL context was replaced. The font
// atlas is not made again here; the new UI renderer is given the existing one.
bool DesktopApp::MakeRenderer(std::string& error) {
    Log& log = game_->log();
    target_ = std::make_unique<RenderTarget>();
    scene_ = std::make_unique<SceneRenderer>();
    // Must be set before Init, so the choice is in place when the renderer sets itself up.
    scene_->compressedSurfaces = options_.etc2Textures;
    ui_ = std::make_unique<UiRenderer>();
    grading_ = std::make_unique<ColourGrading>();
    if (!scene_->Init(log, options_.shadowMapSize) || !ui_->Init(*font_, log) || !grading_->Init(log)) {
        error = "the renderer's shaders do not build on this driver";
        return false;
    }
    return true;
}

// Needs a new context to be current already; it replaces the drawing objects and leaves the game
// and its scene alone. On failure the renderer is unusable, which is why HandleAppEvent then
// quits.
bool DesktopApp::RemakeRenderer(std::string& error) {
    // The old objects' names mean nothing in the new context: deleting them there, before
    // anything new is made, touches nothing (at most it sets an error flag, cleared below).
    ui_.reset();
    grading_.reset();
    scene_.reset();
    target_.reset();
    // glGetError hands back one flag per call, so it is read until none remain; a leftover would
    // look like a fault of the new objects.
    while (glGetError() != GL_NO_ERROR) {
    }
    if (!MakeRenderer(error)) return false;
    game_->log().Debug("renderer: every texture, mesh and shader made again");
    return true;
}

// Replaces the context itself and then all that lived in it. A device reset reported by SDL goes
// straight to RemakeRenderer instead.
bool DesktopApp::LoseContext(std::string& error) {
    if (!window_->RecreateContext(error)) {
        error = "cannot make a new GL context: " + error;
        return false;
    }
    return RemakeRenderer(error);
}

// Called for both "will enter" and "did enter" events, so the flag makes the second one do
// nothing. Held input is released before the ride pauses, or a key let go while away could stay
// pressed.
void DesktopApp::EnterBackground() {
    if (background_) return;
    background_ = true;
    RideControls* controls = bindings.findControls ? bindings.findControls(*game_) : nullptr;
    input_->ReleaseAll(*game_, controls);
    PauseRide();
    // Every write is on disk when it returns; this catches any the disk refused until now.
    if (!game_->store().Flush()) game_->log().Error("store: the saved game could not be flushed");
    if (mixer_) mixer_->SetPaused(true);
    game_->log().Debug("app: in the background");
}

// Brings back the sound but not the ride, which stays paused as EnterBackground left it until
// something else resumes it.
void DesktopApp::EnterForeground() {
    if (!background_) return;
    background_ = false;
    if (mixer_) mixer_->SetPaused(false);
    game_->log().Debug("app: back in the foreground");
}

// Only saves: the system may end an app that is short of memory without another event.
void DesktopApp::LowMemory() {
    game_->log().Debug("app: low on memory");
    if (!game_->store().Flush()) game_->log().Error("store: the saved game could not be flushed");
}

void DesktopApp::HandleAppEvent(uint32_t type) {
    switch (type) {
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            EnterBackground();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            EnterForeground();
            break;
        case SDL_APP_LOWMEMORY:
            LowMemory();
            break;
        case SDL_APP_TERMINATING:
            // Saved before quit_ is set, as the system may not leave time for the loop to finish.
            game_->store().Flush();
            quit_ = true;
            break;
        case SDL_RENDER_DEVICE_RESET: {
            std::string error;
            if (!RemakeRenderer(error)) {
                game_->log().Error("renderer: " + error);
                quit_ = true;
            }
            break;
        }
        default:  // SDL_APP_WILLENTERFOREGROUND: nothing to do until the app is on screen
            break;
    }
}

// Zero before the window exists; Render and ReadFrame both treat a size without area as nothing to
// draw or read.
Vec2 DesktopApp::framebufferSize() const { return window_ ? window_->drawableSize() : Vec2{0, 0}; }
// Two sources can end the loop: events handled here, and the device the game talks to.
bool DesktopApp::quitRequested() const { return quit_ || (device_ && device_->quitRequested()); }
bool DesktopApp::audioOpen() const { return mixer_ && mixer_->isOpen(); }

// Draws the scene, then the grading, then the UI, and times itself so that Bench can separate
// drawing from game logic. The hook calls it during a game frame, and Redraw calls it directly.
void DesktopApp::Render() {
    const double start = ThreadCpuSeconds();
    const Vec2 size = framebufferSize();
    if (size.x <= 0 || size.y <= 0) return;
    // Widgets alone (no camera shows the scene, as on the start screen) go straight to the
    // window: no multisampled target to make and resolve, so the first frame is up sooner.
    const bool sceneShown = ShowsScene(*game_);
    if (sceneShown) target_->Prepare(int(size.x), int(size.y), options_.msaa);
    // Framebuffer 0 is the window's own.
    const GLuint framebuffer = sceneShown ? target_->framebuffer() : 0;
    scene_->Render(*game_, framebuffer, size, float(realDelta_), ui_->batch(), *font_, stats_);
    // Under the UI, so widgets and text keep the colours they were drawn in.
    grading_->Apply(*game_, framebuffer, size, stats_);
    ui_->Render(*game_, size, stats_);
    // Present comes before the cut-outs, which are drawn straight to the window and would
    // otherwise be covered by the scene.
    if (sceneShown) target_->Present();
    DrawCutouts(size);
    renderSeconds_ = ThreadCpuSeconds() - start;
}

// A played cut-out is drawn as a phone's would hide the picture: a black notch in the middle of
// each edge that has an inset, a third of the edge long.
void DesktopApp::DrawCutouts(Vec2 size) {
    const ScreenInsets& in = options_.safeArea;
    if (in.left <= 0 && in.top <= 0 && in.right <= 0 && in.bottom <= 0) return;
    const int w = int(size.x), h = int(size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // glClear obeys the scissor box, so clearing fills just the notch and needs no shader or mesh.
    glEnable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    auto notch = [](int x, int y, int width, int height) {
        // A negative width or height would be a GL error and leave the previous box in force.
        glScissor(x, y, std::max(width, 0), std::max(height, 0));
        glClear(GL_COLOR_BUFFER_BIT);
    };
    if (in.left > 0) notch(0, h / 3, in.left, h / 3);
    if (in.right > 0) notch(w - in.right, h / 3, in.right, h / 3);
    // GL counts y from the bottom, so the top notch starts at h - in.top. In a 1280 x 720 window
    // an inset of 60 gives a box at x 426, y 660, 426 wide and 60 high.
    if (in.top > 0) notch(w / 3, h - in.top, w / 3, in.top);
    if (in.bottom > 0) notch(w / 3, 0, w / 3, in.bottom);
    glDisable(GL_SCISSOR_TEST);
}

void DesktopApp::PauseRide() {
    if (bindings.pauseRide) bindings.pauseRide(*game_);
}

// A game with its own idea of the pause key, such as a toggle, binds pauseKey; otherwise the key
// just pauses the ride. With neither binding nothing happens.
void DesktopApp::PauseKey() {
    if (bindings.pauseKey) {
        bindings.pauseKey(*game_);
    } else {
        PauseRide();
    }
}

// Empties SDL's queue, sending app, window and quit events to their handlers and everything else
// to the input mapper. Run also calls it in the background, where it is what notices the return.
void DesktopApp::PumpEvents() {
    SDL_Event e;
    const Vec2 pixels = framebufferSize();
    const Vec2 scale = window_->pixelScale();
    RideControls* controls = bindings.findControls ? bindings.findControls(*game_) : nullptr;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            quit_ = true;
        } else if ((e.type >= SDL_APP_TERMINATING && e.type <= SDL_APP_DIDENTERFOREGROUND) ||
                   e.type == SDL_RENDER_DEVICE_RESET) {
            HandleAppEvent(e.type);
            // Handling the event may have run the pause binding, so the controls are looked up
            // afresh rather than trusted from before.
            controls = bindings.findControls ? bindings.findControls(*game_) : nullptr;
        } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            hadFocus_ = true;
        } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // Only a focus the player had can be lost (a bare X server sends spurious ones).
            if (hadFocus_ && !scripted_) {
                input_->ReleaseAll(*game_, controls);
                PauseRide();
            }
            hadFocus_ = false;
        } else {
            input_->HandleEvent(e, *game_, pixels, scale);
        }
    }
}

// Runs one frame lasting dt seconds. With capture set, the finished picture is copied there; in
// the background the method returns early and leaves capture untouched.
void DesktopApp::Step(double dt, Screenshot* capture) {
    // Render has no parameter for the time, so it reads the frame's length from here.
    realDelta_ = dt;
    stats_.Reset();
    PumpEvents();
    if (background_) return;  // no surface to draw on, no frame to run
    RideControls* controls = bindings.findControls ? bindings.findControls(*game_) : nullptr;
    input_->Update(*game_, float(dt), controls);
    if (bindings.beforeFrame) bindings.beforeFrame(*game_);
    // Cleared so that a frame which draws nothing counts as zero drawing time instead of repeating
    // the last frame's.
    renderSeconds_ = 0;
    const double start = ThreadCpuSeconds();
    game_->Frame(dt);
    frameSeconds_ = ThreadCpuSeconds() - start;
    // Read before the swap, because the back buffer's contents are undefined after it.
    if (capture) ReadFrame(*capture);
    window_->Swap();
    if (!firstFrameShown_) {
        firstFrameShown_ = true;  // start-up is measured to here (bench/desktop_startup.cpp)
        game_->log().Debug("desktop: first frame shown");
    }
    if (mixer_->isOpen()) mixer_->Mix(*game_, game_->clock().unscaledDeltaTime);
}

// Draws the present state again without events, input or game time, and returns the picture.
// Anything in the renderer that depends on time gets the last step's length once more.
Screenshot DesktopApp::Redraw() {
    Screenshot shot;
    stats_.Reset();
    Render();
    ReadFrame(shot);
    window_->Swap();
    return shot;
}

// Copies the window's picture into tightly packed RGB rows. Returns false, with the size set but
// no pixels read, when the window has no area.
bool DesktopApp::ReadFrame(Screenshot& shot) {
    const Vec2 size = framebufferSize();
    shot.width = int(size.x);
    shot.height = int(size.y);
    if (shot.width <= 0 || shot.height <= 0) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Four bytes per pixel are read because RGBA with unsigned bytes is the format OpenGL ES
    // guarantees here; the alpha is dropped in the copy below.
    std::vector<uint8_t> rgba(size_t(shot.width) * size_t(shot.height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, shot.width, shot.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL's rows run bottom-up; images run top-down.
    shot.rgb.resize(size_t(shot.width) * size_t(shot.height) * 3);
    for (int y = 0; y < shot.height; ++y) {
        // At a height of 720, image row 0 comes from GL row 719 and image row 719 from GL row 0.
        const uint8_t* src = &rgba[size_t(shot.height - 1 - y) * size_t(shot.width) * 4];
        uint8_t* dst = &shot.rgb[size_t(y) * size_t(shot.width) * 3];
        for (int x = 0; x < shot.width; ++x) {
            dst[x * 3 + 0] = src[x * 4 + 0];
            dst[x * 3 + 1] = src[x * 4 + 1];
            dst[x * 3 + 2] = src[x * 4 + 2];
        }
    }
    return true;
}

// The last argument to stb is the row stride in bytes, width times three, which matches the
// unpadded rows ReadFrame makes. stb returns 0 when it cannot write.
bool DesktopApp::WritePng(const Screenshot& shot, const std::filesystem::path& path) {
    if (shot.width <= 0 || shot.height <= 0) return false;
    return stbi_write_png(path.string().c_str(), shot.width, shot.height, 3, shot.rgb.data(),
                          shot.width * 3) != 0;
}

// Picks one of three modes: screenshot first, then benchmark, then interactive play. The result is
// the process's exit code.
int DesktopApp::Run() {
    Log& log = game_->log();
    if (!options_.screenshotPath.empty()) {
        const auto frames =
            std::max<long long>(1, std::llround(options_.screenshotAfter / kScriptedStep));
        Screenshot shot;
        for (long long i = 0; i < frames && !quitRequested(); ++i)
            Step(kScriptedStep, i + 1 == frames ? &shot : nullptr);
        if (!WritePng(shot, options_.screenshotPath)) {
            log.Error("screenshot: cannot write " + options_.screenshotPath.string());
            return 1;
        }
        return 0;
    }
    using Clock = std::chrono::steady_clock;
    if (options_.benchSeconds > 0) {
        const BenchResult r = Bench(options_.benchSeconds);
        std::cout << "{\"fps\":" << r.framesPerSecond << ",\"frames\":" << r.frames
                  << ",\"draw_calls_per_frame\":" << r.drawCallsPerFrame
                  << ",\"instances_per_frame\":" << r.instancesPerFrame
                  << ",\"renderer_own_us\":" << r.rendererOwnMicros
                  << ",\"game_frame_us\":" << r.gameFrameMicros
                  << ",\"texture_bytes\":" << r.textureBytes << ",\"textures\":\""
                  << (r.etc2Textures ? "etc2" : "rgba8") << "\",\"width\":" << r.width
                  << ",\"height\":" << r.height << ",\"renderer\":\"" << r.renderer << "\"}\n";
        return 0;
    }
    auto last = Clock::now();
    while (!quitRequested()) {
        if (background_) {
            PumpEvents();
            // With a null pointer SDL waits but leaves the event in the queue for the next
            // PumpEvents. The 100 ms limit keeps the loop checking for a quit without using much
            // processor time.
            SDL_WaitEventTimeout(nullptr, 100);
            last = Clock::now();  // the time away is no frame's time
            continue;
        }
        const auto now = Clock::now();
        const double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        Step(dt);
        // The frame-rate cap the game asks for (the ride sets 60).
        const int cap = game_->clock().targetFrameRate;
        if (cap > 0) {
            // Due time counts from the start of the frame, so the work is part of it: at a cap of
            // 60, a frame that took 10 ms sleeps for about 6.7 ms more, and a slow one not at all.
            const auto due = now + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(1.0 / cap));
            if (Clock::now() < due) std::this_thread::sleep_until(due);
        }
    }
    return 0;
}

// Runs frames for the given real time and averages their costs. The clock is checked between
// frames, so the run ends slightly late, and the real elapsed time is used for the rate.
BenchResult DesktopApp::Bench(double seconds) {
    using Clock = std::chrono::steady_clock;
    for (int i = 0; i < 30; ++i) Step(kScriptedStep);  // warm up caches and llvmpipe's shaders
    long long drawCalls = 0, instances = 0;
    double ownCpu = 0, gameFrames = 0;
    BenchResult r;
    const auto start = Clock::now();
    double elapsed = 0;
    while (elapsed < seconds && !quitRequested()) {
        Step(kScriptedStep);
        // Waits for the GPU to complete the frame; otherwise the clock would measure how fast
        // commands are queued.
        glFinish();
        ++r.frames;
        drawCalls += stats_.drawCalls;
        instances += stats_.instances;
        ownCpu += stats_.ownCpuSeconds;
        // The game frame contains the drawing, so taking the drawing's time away leaves the game's
        // own.
        gameFrames += frameSeconds_ - renderSeconds_;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    }
    // At least 1, so a quit before the first measured frame does not divide by zero. As an
    // example, 0.6 s of CPU time over 300 frames comes out as 2000 microseconds each.
    const double frames = double(std::max(r.frames, 1LL));
    r.framesPerSecond = double(r.frames) / std::max(elapsed, 1e-9);
    r.drawCallsPerFrame = double(drawCalls) / frames;
    r.instancesPerFrame = double(instances) / frames;
    r.rendererOwnMicros = ownCpu / frames * 1e6;
    r.gameFrameMicros = gameFrames / frames * 1e6;
    r.textureBytes = scene_->surfaceTextureBytes();
    r.etc2Textures = scene_->surfacesCompressed();
    const Vec2 size = framebufferSize();
    r.width = int(size.x);
    r.height = int(size.y);
    r.renderer = window_->rendererName();
    return r;
}

// The short form: the game's standard ride bindings and the app's own loop.
int RunDesktop(const DesktopOptions& options, GameOptions gameOptions,
               const std::function<void(Game&)>& setUp) {
    return RunDesktop(options, std::move(gameOptions), setUp, GameRideBindings());
}

// Returns 1 if the app cannot open, otherwise what the loop returns. setUp runs after Open, so the
// game it fills already has its device and render hook, and the bindings are in place before it. A
// given run replaces DesktopApp::Run and must step the app itself.
int RunDesktop(const DesktopOptions& options, GameOptions gameOptions,
               const std::function<void(Game&)>& setUp, RideBindings bindings,
               const std::function<int(DesktopApp&)>& run) {
    DesktopApp app(options);
    std::string error;
    if (!app.Open(std::move(gameOptions), error)) {
        std::cerr << "lanesplit: " << error << "\n";
        return 1;
    }
    app.bindings = std::move(bindings);
    if (setUp) setUp(app.game());
    return run ? run(app) : app.Run();
}

}  // namespace ls::desktop
