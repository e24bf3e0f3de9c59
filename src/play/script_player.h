#pragma once
// Plays a script (see script.h) against a running game through a frontend: the headless one
// or the window. Frames run at a fixed step; the autopilot, when on, rides every ride.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/input.h"
#include "play/ride_status.h"
#include "play/script.h"

namespace ls {
class Button;
class Game;
class Label;
}  // namespace ls

namespace ls::play {

class Autopilot;

// What a frontend lends the script.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    virtual Game& game() = 0;
    // One frame of `dt` seconds; `input` runs after the frontend's own input and before the
    // game's frame (the script's touches and the autopilot's presses go there).
    virtual void Frame(double dt, const std::function<void(Game&)>& input) = 0;
    // A key of the desktop map going down or up, as the frontend would see it.
    virtual void Key(ls::Key key, bool down) = 0;
    // The game asked to quit (the quit question's QUIT).
    virtual bool QuitRequested() = 0;
    // Renders a frame and writes it as a PNG; false with `error` where it cannot.
    virtual bool Screenshot(const std::filesystem::path& file, std::string& error) = 0;
    // Whether frames run faster than real time (headless): a wait then keeps to real time
    // while work on other threads (a download) is still to come back, as a player's would.
    virtual bool OutrunsRealTime() const { return false; }
    // The app leaves the screen for `seconds` of real time and comes back; false with `error`
    // where it cannot.
    virtual bool Background(double seconds, std::string& error) = 0;
    // The GL context is dropped and everything drawn is made again; false with `error` where
    // there is none (headless).
    virtual bool LoseContext(std::string& error) = 0;
    // The phone's sideways tilt in g from now on, as its accelerometer reads it.
    virtual void Tilt(float x) = 0;
};

// Exit codes of a script run.
inline constexpr int kScriptDone = 0;
inline constexpr int kScriptExpectFailed = 1;
inline constexpr int kScriptBad = 2;      // a command the frontend cannot do
inline constexpr int kScriptNoButton = 3;  // a tap that found no shown, clickable button

struct ScriptOutcome {
    int code = kScriptDone;
    std::string message;  // what failed, naming the line
};

// The shown, clickable button called `name` (object name or the text of a label in it),
// topmost first; none when no such button shows.
Button* FindTappable(Game& game, const std::string& name);
// The text of the shown label called `name` (on the object or the first label under it).
const Label* FindLabel(Game& game, const std::string& name);

class ScriptPlayer {
public:
    ScriptPlayer(ScriptHost& host, std::vector<ScriptCommand> commands, int fps = 60);
    ~ScriptPlayer();
    ScriptPlayer(const ScriptPlayer&) = delete;
    ScriptPlayer& operator=(const ScriptPlayer&) = delete;

    void SetAutopilot(bool on) { autopilotOn_ = on; }
    ScriptOutcome Run();
    // The report: the active scene, the stored "Coins" and the last ride's status, if one ran.
    std::string ReportJson() const;

private:
    ScriptOutcome Do(const ScriptCommand& c);
    ScriptOutcome Expect(const ScriptCommand& c);
    void Step(const std::function<void(Game&)>& touches = {});
    void Wait(double seconds);

    ScriptHost& host_;
    std::vector<ScriptCommand> commands_;
    double dt_;
    bool autopilotOn_ = false;
    std::unique_ptr<Autopilot> autopilot_;
    const void* autopilotBike_ = nullptr;  // the ride the autopilot was made for
    std::optional<RideStatus> lastRide_;
    bool quit_ = false;
};

}  // namespace ls::play
