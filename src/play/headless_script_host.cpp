/*
 * Runs the ride without a window, one frame per call. Key changes go into the game's input state;
 * each frame turns that state into ride controls, applies the tilt, lets the caller add its own
 * input and sets the headless device's date before the game steps. Requests that need a window or
 * a GL context fail with an error text.
 */
#include "play/headless_script_host.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "core/game.h"
#include "play/ride_controls.h"
#include "scenes/back_key.h"
#include "world/pause_menu.h"

namespace ls::play {

HeadlessScriptHost::HeadlessScriptHost(Game& game) : game_(game), startTicks_(game.device().NowTicks()) {}

void HeadlessScriptHost::Key(ls::Key key, bool down) {
    // The old state is read before SetKey overwrites it, so a key reported down twice in a row
    // sends the back key once.
    const bool wasDown = game_.input().GetKey(key);
    game_.input().SetKey(key, down);
    if (down && !wasDown && (key == Key::Escape || key == Key::P)) scenes::PressBackKey(game_);
}

// The keyboard's ride controls, pressed on change like the desktop's.
void HeadlessScriptHost::DriveRide() {
    const InputState& in = game_.input();
    // Opposite keys cancel out: Left held with D gives 1 - 1 = 0, which RidePresses takes as
    // steering let go.
    const float steer = float(in.GetKey(Key::Right) || in.GetKey(Key::D)) - float(in.GetKey(Key::Left) || in.GetKey(Key::A));
    const bool throttle = in.GetKey(Key::Up) || in.GetKey(Key::W);
    const bool brake = in.GetKey(Key::Down) || in.GetKey(Key::S);
    presses_.Drive(InputSystemRideControls(), steer, throttle, brake);
}

void HeadlessScriptHost::Frame(double dt, const std::function<void(Game&)>& input) {
    DriveRide();
    // The vector keeps length 1: a tilt of 0.6 gives (0.6, -0.8, 0). The max keeps a tilt beyond 1
    // from taking the root of a negative number.
    if (tilt_)
        game_.input().SetAcceleration({*tilt_, -std::sqrt(std::max(0.0f, 1 - *tilt_ * *tilt_)), 0});
    if (input) input(game_);
    // Worked out from the total each time, so rounding does not add up over frames.
    if (auto* device = dynamic_cast<HeadlessDevice*>(&game_.device()))
        device->fixedTicks = startTicks_ + static_cast<int64_t>((game_.clock().realtime + dt) * kTicksPerSecond);
    game_.Frame(dt);
}

bool HeadlessScriptHost::Background(double seconds, std::string&) {
    // With the keys cleared, the next DriveRide does not press the controls again after LetGo.
    for (int k = 0; k < static_cast<int>(ls::Key::Count); ++k)
        game_.input().SetKey(static_cast<ls::Key>(k), false);
    presses_.LetGo(InputSystemRideControls());
    if (PauseMenu* menu = game_.FindObjectOfType<PauseMenu>()) menu->Pause();
    if (!game_.store().Flush()) game_.log().Error("store: the saved game could not be flushed");
    game_.log().Debug("app: in the background");
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    game_.log().Debug("app: back in the foreground");
    return true;
}

bool HeadlessScriptHost::LoseContext(std::string& error) {
    error = "lose-context: there is no GL context to lose (run without --headless)";
    return false;
}

bool HeadlessScriptHost::QuitRequested() {
    const auto* device = dynamic_cast<const HeadlessDevice*>(&game_.device());
    return device && device->quitRequested;
}

bool HeadlessScriptHost::Screenshot(const std::filesystem::path& file, std::string& error) {
    error = "screenshot " + file.string() + ": there is no window to take it from (run without --headless)";
    return false;
}

}  // namespace ls::play
