/*
 * Reads a script, one command per line, into a list of ScriptCommand. ScriptLines cuts the text
 * into numbered lines, AddScriptLine skips blanks and comments, and ParseLine splits off the verb
 * and checks its arguments. The first bad line stops the parse with its number in the error, so
 * the commands are checked for form before any is played; whether a named button or scene exists
 * is not known here.
 */
#include "play/script.h"

#include <array>
#include <charconv>
#include <cmath>
#include <utility>

#include "play/script_lines.h"

namespace ls::play {

namespace {

// Carriage returns count as blanks, so files with Windows line ends parse the same.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The first word and the rest of the line.
std::pair<std::string_view, std::string_view> Split(std::string_view s) {
    s = Trim(s);
    const size_t space = s.find_first_of(" \t");
    if (space == std::string_view::npos) return {s, {}};
    return {s.substr(0, space), Trim(s.substr(space))};
}

// The whole text must be a number, and a finite one: from_chars also takes "inf" and "nan", which
// would slip past some range checks.
bool ParseNumber(std::string_view text, double& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size() && std::isfinite(out);
}

// Names match exactly, case included, so "left" is not found. Esc and Enter are second names for
// Escape and Return.
constexpr std::array<std::pair<std::string_view, Key>, 16> kKeyNames{{
    {"Left", Key::Left},     {"Right", Key::Right},   {"Up", Key::Up},         {"Down", Key::Down},
    {"A", Key::A},           {"D", Key::D},           {"W", Key::W},           {"S", Key::S},
    {"G", Key::G},           {"P", Key::P},           {"Escape", Key::Escape}, {"Esc", Key::Escape},
    {"Space", Key::Space},   {"Return", Key::Return}, {"Enter", Key::Return},  {"F11", Key::F11},
}};

// Parses one non-empty line into `c`; returns the problem, empty when fine.
std::string ParseLine(std::string_view line, ScriptCommand& c) {
    auto [verb, rest] = Split(line);
    c.verb = std::string(verb);
    // Writes into `c` before the range is checked; that does no harm, because AddScriptLine drops
    // a command whose line has a problem.
    auto seconds = [&](std::string_view text) -> std::string {
        if (!ParseNumber(text, c.seconds) || c.seconds < 0 || c.seconds > 1e6)
            return "'" + std::string(text) + "' is not a number of seconds";
        return {};
    };
    // The whole rest of the line is one argument, so a caption may hold spaces and needs no
    // quotes.
    if (verb == "tap") {
        if (rest.empty()) return "tap needs a button's name or caption";
        c.args = {std::string(rest)};
        return {};
    }
    if (verb == "wait") return rest.empty() ? "wait needs seconds" : seconds(rest);
    // "hold Left 0.5" splits into the name "Left" and "0.5", which becomes the seconds. A missing
    // key gives an empty name and fails as an unknown key.
    if (verb == "key" || verb == "hold") {
        auto [name, more] = Split(rest);
        c.key = KeyFromName(name);
        if (c.key == Key::Count) return "'" + std::string(name) + "' is not a key of the desktop map";
        if (verb == "key") return more.empty() ? std::string() : "key takes only a key";
        return more.empty() ? "hold needs a key and seconds" : seconds(more);
    }
    if (verb == "drag") {
        auto [x, y] = Split(rest);
        double dx = 0, dy = 0;
        if (!ParseNumber(x, dx) || !ParseNumber(y, dy) || std::abs(dx) > 1e5 || std::abs(dy) > 1e5)
            return "drag needs two numbers of pixels";
        c.dx = static_cast<float>(dx);
        c.dy = static_cast<float>(dy);
        return {};
    }
    if (verb == "autopilot") {
        if (rest != "on" && rest != "off") return "autopilot takes on or off";
        c.args = {std::string(rest)};
        return {};
    }
    if (verb == "expect") {
        auto [what, more] = Split(rest);
        // Splits off one more word, so "store KEY two words" gives the value "two words". A scene
        // uses all of `more`, so its name may have spaces. Only `text` may end after its name; the
        // expected text is then empty.
        auto [first, text] = Split(more);
        if (what == "scene" && !more.empty()) c.args = {"scene", std::string(more)};
        else if (what == "store" && !first.empty() && !text.empty()) c.args = {"store", std::string(first), std::string(text)};
        else if (what == "text" && !first.empty()) c.args = {"text", std::string(first), std::string(text)};
        else return "expect takes: scene NAME|INDEX, store KEY VALUE or text NAME TEXT";
        return {};
    }
    if (verb == "screenshot") {
        if (rest.empty()) return "screenshot needs a file";
        c.args = {std::string(rest)};
        return {};
    }
    if (verb == "background") return rest.empty() ? "background needs seconds" : seconds(rest);
    if (verb == "lose-context") return rest.empty() ? std::string() : "lose-context takes nothing";
    if (verb == "tilt") {
        double x = 0;
        if (!ParseNumber(rest, x) || std::abs(x) > 1)
            return "tilt needs a number of g from -1 to 1";
        // The tilt travels in `dx`, the field a drag uses for its pixels, so the verb decides how
        // to read it.
        c.dx = static_cast<float>(x);
        return {};
    }
    if (verb == "quit") return rest.empty() ? std::string() : "quit takes nothing";
    return "unknown command '" + std::string(verb) + "'";
}

}  // namespace

// Key::Count stands for "no such key", so callers must test for it before using the result.
Key KeyFromName(std::string_view name) {
    for (const auto& [n, k] : kKeyNames)
        if (n == name) return k;
    return Key::Count;
}

bool AddScriptLine(int number, std::string_view text, std::vector<ScriptCommand>& commands, std::string& error) {
    const std::string_view line = Trim(text);
    // Skipped lines come before the limit check, so blanks and comments do not count toward it,
    // and they are still fine once the list is full.
    if (line.empty() || line.front() == '#') return true;
    if (commands.size() >= kMaxScriptCommands) {
        error = "line " + std::to_string(number) + ": the script holds more than " +
                std::to_string(kMaxScriptCommands) + " commands";
        return false;
    }
    ScriptCommand c;
    c.line = number;
    // The command is added only after its line parsed, so a failed line leaves the list as it was.
    if (std::string problem = ParseLine(line, c); !problem.empty()) {
        error = "line " + std::to_string(number) + ": " + problem;
        return false;
    }
    commands.push_back(std::move(c));
    return true;
}

std::optional<std::vector<ScriptCommand>> ParseScript(std::string_view text, std::string& error) {
    std::vector<ScriptCommand> commands;
    // The lambda holds `commands` by reference, so the list is declared first and outlives
    // `lines`.
    ScriptLines lines([&](int number, std::string_view line, std::string& problem) {
        return AddScriptLine(number, line, commands, problem);
    });
    // Finish runs only if Feed succeeded. On failure the commands read so far are dropped, so a
    // caller gets a full script or none.
    if (!lines.Feed(text) || !lines.Finish()) {
        error = lines.error();
        return std::nullopt;
    }
    return commands;
}

}  // namespace ls::play
