#pragma once
// A scripted player's commands, one a line: what a test or a bug report replays.
//   tap NAME                 press the shown, clickable button named NAME or captioned NAME
//   wait S                   let S seconds of game time pass (real time while it stands still;
//                            headless, up to S seconds of real time while downloads are under way)
//   key NAME / hold NAME S   press a key of the desktop map (hold it S game seconds)
//   drag DX DY               a one-finger drag of DX, DY pixels
//   autopilot on|off         let the autopilot ride the rides that follow
//   expect scene NAME|INDEX, expect store KEY VALUE, expect text NAME TEXT
//   screenshot FILE          (window only)
//   background S             the app leaves the screen for S seconds of real time and comes
//                            back, as a phone sends it away (a call, the home button)
//   lose-context             the GL context is dropped and made again (window only)
//   tilt X                   the phone's sideways tilt in g, -1..1 (its accelerometer's reading)
//   quit
// Blank lines and lines starting with '#' are skipped. Lines end with LF, CRLF or CR; a UTF-8
// byte-order mark may open the script.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/input.h"

namespace ls::play {

struct ScriptCommand {
    int line = 0;
    std::string verb;               // "tap", "wait", "expect", ...
    std::vector<std::string> args;  // split as the verb needs; a free text is one argument
    double seconds = 0;             // wait, hold
    float dx = 0, dy = 0;           // drag; dx is the tilt of `tilt`
    Key key = Key::Count;           // key, hold
};

// The most commands one script may hold: a script is a session a person plays or records, and
// what it holds is kept in memory while it runs.
inline constexpr size_t kMaxScriptCommands = 100000;

// Parses one line (numbered from 1) into `commands`; false with `error` naming the line when it
// is bad or one command too many. Blank lines and comments add nothing.
bool AddScriptLine(int number, std::string_view line, std::vector<ScriptCommand>& commands, std::string& error);

// Parses a whole script; on a bad line, returns nullopt with `error` naming the line.
std::optional<std::vector<ScriptCommand>> ParseScript(std::string_view text, std::string& error);

// A key of the desktop map by name ("Left", "Up", "W", "Escape", ...); Key::Count if unknown.
Key KeyFromName(std::string_view name);

}  // namespace ls::play
