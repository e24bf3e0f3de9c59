/*
 * Lets a script player drive the desktop app as a user and a phone would. Keys, life-cycle events
 * and tilt are only queued here, and take effect when a later Step reads the events. Input that
 * acts on the game directly takes another path: Frame stores it, and the app's before-frame
 * binding calls BeforeFrame in the middle of Step to run it.
 */
#include "platform/sdl/desktop_script_host.h"

#include <SDL.h>

#include <chrono>
#include <thread>

#include "platform/sdl/accelerometer.h"
#include "platform/sdl/desktop_app.h"

namespace ls::desktop {

namespace {

// A screenshot is a real frame, so taking one moves the game on by this much.
constexpr double kScreenshotStep = 1.0 / 60.0;

SDL_Scancode ScancodeOf(ls::Key key) {
    switch (key) {
        case Key::Left: return SDL_SCANCODE_LEFT;
        case Key::Right: return SDL_SCANCODE_RIGHT;
        case Key::Up: return SDL_SCANCODE_UP;
        case Key::Down: return SDL_SCANCODE_DOWN;
        case Key::A: return SDL_SCANCODE_A;
        case Key::D: return SDL_SCANCODE_D;
        case Key::W: return SDL_SCANCODE_W;
        case Key::S: return SDL_SCANCODE_S;
        case Key::G: return SDL_SCANCODE_G;
        case Key::P: return SDL_SCANCODE_P;
        case Key::Escape: return SDL_SCANCODE_ESCAPE;
        case Key::Space: return SDL_SCANCODE_SPACE;
        case Key::Return: return SDL_SCANCODE_RETURN;
        case Key::F11: return SDL_SCANCODE_F11;
        // Count is no real key; it ends as the unknown scancode.
        case Key::Count: break;
    }
    return SDL_SCANCODE_UNKNOWN;
}

}  // namespace

Game& DesktopScriptHost::game() { return app_.game(); }

void DesktopScriptHost::Frame(double dt, const std::function<void(Game&)>& input) {
    // Set only while this Step runs. Left in place, it would run again in the steps that
    // Background and Screenshot make.
    input_ = input;
    app_.Step(dt);
    input_ = nullptr;
}

void DesktopScriptHost::BeforeFrame(Game& game) {
    if (input_) input_(game);
}

void DesktopScriptHost::Key(ls::Key key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = ScancodeOf(key);
    e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
    // Takes the window whose GL context is current on this thread, so the event looks as if typed
    // there.
    e.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    SDL_PushEvent(&e);
}

namespace {
void PushAppEvent(uint32_t type) {
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
}
}  // namespace

bool DesktopScriptHost::Background(double seconds, std::string&) {
    using WallClock = std::chrono::steady_clock;
    PushAppEvent(SDL_APP_WILLENTERBACKGROUND);
    PushAppEvent(SDL_APP_DIDENTERBACKGROUND);
    const auto back = WallClock::now() + std::chrono::duration_cast<WallClock::duration>(
                                             std::chrono::duration<double>(seconds));
    // The body runs at least once, even for zero seconds, so the app handles the leaving events
    // before the returning ones are queued. The short sleep keeps the wait from spinning, and a
    // quit ends it early.
    do {
        app_.Step(0);  // events only while away
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (WallClock::now() < back && !app_.quitRequested());
    // Only queued: the app comes back in the next Step, after this method has returned.
    PushAppEvent(SDL_APP_WILLENTERFOREGROUND);
    PushAppEvent(SDL_APP_DIDENTERFOREGROUND);
    return true;
}

bool DesktopScriptHost::LoseContext(std::string& error) { return app_.LoseContext(error); }

void DesktopScriptHost::Tilt(float x) {
    // The tilt is turned into the device's own axes for the way the screen is turned now.
    PushAccelerometerReading(DeviceReading(TiltedAcceleration(x), CurrentScreenTurn()));
}

bool DesktopScriptHost::QuitRequested() { return app_.quitRequested(); }

bool DesktopScriptHost::Screenshot(const std::filesystem::path& file, std::string& error) {
    // Qualified because the plain name means this method inside the class.
    desktop::Screenshot shot;
    app_.Step(kScreenshotStep, &shot);
    if (DesktopApp::WritePng(shot, file)) return true;
    error = "cannot write the screenshot " + file.string();
    return false;
}

}  // namespace ls::desktop
