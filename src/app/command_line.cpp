/*
 * Turns the arguments into one run and its exit code: the store command, help or version, the
 * desktop window, a headless script, a headless ride or the bare start screen. RunCommand takes
 * --data-dir out first, then handles the commands that need no further parsing, hands over to the
 * window if there is one and --headless is absent, and parses the rest itself. The choice between
 * script, ride and start screen falls after the whole line is read, so the order of the options
 * does not matter to it. RunCommandLine wraps this to report damaged content.
 */
#include "app/command_line.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "app/data_dir.h"
#include "app/headless_ride.h"
#include "app/headless_script.h"
#include "app/store_command.h"
#include "ads/test_ad_settings.h"
#include "core/content_file.h"
#include "core/game.h"
#include "core/sqlite_store.h"
#include "scenes/game_scenes.h"

namespace ls::app {

namespace {

// Ends with the heading of a section whose lines Usage() appends, so new text for headless rides
// belongs above that heading.
constexpr const char* kUsage =
    "usage: lanesplit [options]\n"
    "       lanesplit store list | get KEY | set KEY int|float|string VALUE [--data-dir DIR]\n"
    "\n"
    "options:\n"
    "  --help              show this help\n"
    "  --version           show the version\n"
    "  --data-dir DIR      persistent data folder (default $XDG_DATA_HOME/lanesplit,\n"
    "                      else ~/.local/share/lanesplit)\n"
    "  --headless          run without a window\n"
    "  --frames N          with --headless: run N frames of the game from its start screen\n"
    "  --script FILE       play the game from its start screen by the commands of FILE, one a\n"
    "                      line: tap NAME, wait S, key NAME, hold NAME S, drag DX DY,\n"
    "                      autopilot on|off, expect scene NAME|INDEX, expect store KEY VALUE,\n"
    "                      expect text NAME TEXT, screenshot FILE (window only), background S,\n"
    "                      lose-context (window only), tilt X, quit.\n"
    "                      A failed expect exits 1, a tap on no shown button 3; --report writes\n"
    "                      the scene, the stored coins and the last ride's status\n"
    "\n"
    "headless ride (any of these with --headless rides instead of the start scene):\n"
    "  --env N             environment to ride (its scene is 2 + N)\n"
    "  --mode M            0 career stage, 1 endless, 2 time trial, 3 endless as laid out\n"
    "  --stage S           career stage 0 to 9\n"
    "  --bike B            bike 0 to 4\n"
    "  --seconds S         game time at most (default 600)\n"
    "  --fps F             fixed frame rate (default 60)\n"
    "  --seed N            seed of the game's random generator (default 1)\n"
    "  --autopilot         ride with the autopilot on the on-screen controls\n"
    "  --no-traffic        no traffic cars are spawned\n"
    "  --ghosts on|off     the record ride's ghost rides along, or not (stored as the settings' switch)\n"
    "  --traffic one-way|two-way  two-way: oncoming traffic in the road's left lanes\n"
    "  --camera chase|first-person  the view: behind the bike, or from the rider's helmet\n"
    "  --report FILE|-     where the JSON report goes (default -: standard output)\n"
    "  --record-audio FILE the ride's sound as a WAV file (48 kHz mono), mixed as the window\n"
    "                      plays it, and FILE.engine.csv: the engine's mix on each frame\n"
    "  Choices not given stay as saved. Without --data-dir the ride uses a fresh saved game\n"
    "  in memory, so trial rides leave the player's save alone.\n"
    "\n"
    "both frontends:\n";

// Joins the fixed text with the help of the test ad settings, which is kept with those settings.
// The window's options are left out here; RunCommand adds them for --help when there is a desktop
// launcher.
std::string Usage() {
    return std::string(kUsage) + kTestAdSettingsHelp +
           "  --verbose           the game's debug log lines on standard error too (errors always)\n"
           "  --promo-feed URL    the promotion feed to show banners from (in place of promo.json's)\n";
}

constexpr const char* kWindowUsage =
    "\n"
    "with a window (without --headless) the game starts at its start screen; --env, --mode,\n"
    "--stage, --bike, --seconds or --autopilot start a ride instead (not with --script), and:\n"
    "  --fullscreen        start in full screen (F11 switches)\n"
    "  --screenshot FILE   render --after S seconds of game time, write a PNG and exit\n"
    "  --after S           seconds of game time before the screenshot (default 0)\n"
    "  --width N, --height N, --msaa N, --shadow-map N, --no-audio, --no-vsync, --bench S\n"
    "  --textures etc2|rgba8  surface textures as ETC2 blocks or decoded texels on the GPU\n";

// Accepts a whole number and nothing else: "60" passes, while "", "60x", " 60", "+60" and a number
// too large for long long fail. After "60x" the value 60 is already in out, so out counts only
// when the result is true.
bool ParseInt(const std::string& text, long long& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Pulls "--data-dir DIR" out of the arguments, wherever it stands.
bool TakeDataDir(std::vector<std::string>& args, std::filesystem::path& dir, bool& given, std::ostream& err) {
    given = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--data-dir") continue;
        // An empty folder name is refused like a missing one, as an unset shell variable in quotes
        // would give.
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            err << "lanesplit: --data-dir needs a folder\n";
            return false;
        }
        // Copied before the erase, which moves later arguments into this place.
        dir = args[i + 1];
        given = true;
        args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
        return true;
    }
    // The default is filled in but given stays false, so the caller can tell a folder that was
    // asked for from this one.
    dir = DefaultDataDir();
    return true;
}

// The game from its start screen for a number of frames, without a player.
int RunStartScreen(long long frames, const std::optional<std::filesystem::path>& dataDir, std::ostream& out,
                   std::ostream& err) {
    // Declared before the game, so it is destroyed after the game and the store that logs to it.
    Log storeLog;
    GameOptions options;
    if (dataDir) {
        auto store = SqliteStore::Open(*dataDir, storeLog);
        // Both checks come before the store is handed to a game, so a refused save is never played
        // on. A save in use returns 2, one that needs a newer game 1.
        if (store->InUse()) {
            err << "lanesplit: the save in " << dataDir->string() << " is in use by another game\n";
            return 2;
        }
        if (store->NeedsNewerGame()) {
            err << "lanesplit: the save in " << dataDir->string() << " needs a newer version of the game\n";
            return 1;
        }
        options.store = std::move(store);
        options.dataDir = *dataDir;
    }
    Game game(std::move(options));
    try {
        scenes::RegisterGameScenes(game);
    } catch (const ContentError& e) {
        err << "lanesplit: " << e.what() << "\n";
        return 1;
    }
    // Outside the try above: a ContentError thrown while the scene loads travels up to
    // RunCommandLine, which reports it.
    game.LoadSceneNow(scenes::kStartScreenScene);
    // A fixed step, independent of the machine's speed: 60 frames make one second.
    for (long long i = 0; i < frames; ++i) game.Frame(1.0 / 60.0);
    out << "{\"scene\":\"" << game.activeSceneName() << "\",\"frames\":" << game.clock().frameCount
        << ",\"sim_seconds\":" << game.clock().time << "}\n";
    return 0;
}

int RunCommand(const std::vector<std::string>& argsIn, std::ostream& out, std::ostream& err,
               const DesktopLauncher& desktop) {
    std::vector<std::string> args = argsIn;
    std::filesystem::path dataDir;
    bool dataDirGiven = false;
    // TakeDataDir has already said what is wrong.
    if (!TakeDataDir(args, dataDir, dataDirGiven, err)) return 2;

    // With --data-dir gone, "--data-dir DIR store list" has "store" in first place too. This
    // stands before the search for --help, so a stored key or value of that name is not mistaken
    // for the option.
    if (!args.empty() && args[0] == "store") return RunStoreCommand(args, dataDir, out, err);
    // Help and version win wherever they stand, even beside options that would be refused below.
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            out << Usage() << (desktop ? kWindowUsage : "");
            return 0;
        }
        if (a == "--version") {
            out << "lanesplit " << LANESPLIT_VERSION << "\n";
            return 0;
        }
    }
    // Looked for before any parsing, because the window has options of its own, such as --width,
    // that the loop below would call unknown. The launcher gets the arguments as they are, less
    // --data-dir.
    const bool headlessAsked = std::find(args.begin(), args.end(), "--headless") != args.end();
    if (!headlessAsked && desktop) return desktop(args, dataDir, out, err);

    bool headless = false;
    // Means not given. The option refuses negative numbers, so a later test for frames >= 0 tells
    // whether it was asked for, and 0 is a real choice.
    long long frames = -1;
    std::optional<std::filesystem::path> script;
    bool reportAsked = false;
    RideOptions ride;
    bool rideAsked = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string problem;
        // True means the option is a ride option, even when its value is bad; problem then holds
        // the reason. The reference a was bound before the call, so it still names the option
        // below if the index has moved on to a value.
        if (ParseRideOption(args, i, ride, problem)) {
            if (!problem.empty()) {
                err << "lanesplit: " << problem << "\n";
                return 2;
            }
            reportAsked = reportAsked || a == "--report";
            // These three suit the start screen as well, so they do not choose a ride: "--headless
            // --verbose" runs the start screen, "--headless --seconds 30" a ride.
            rideAsked = rideAsked || (a != "--ads" && a != "--verbose" && a != "--promo-feed");
        } else if (a == "--headless") {
            headless = true;
        } else if (a == "--script") {
            if (i + 1 >= args.size()) {
                err << "lanesplit: --script needs a file\n";
                return 2;
            }
            script = args[++i];
        } else if (a == "--record-audio") {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                err << "lanesplit: --record-audio needs a file\n";
                return 2;
            }
            // Leaves rideAsked alone: a recording needs a ride that another option chose, which is
            // checked after the loop.
            ride.recordAudio = args[++i];
        } else if (a == "--frames") {
            if (i + 1 >= args.size() || !ParseInt(args[i + 1], frames) || frames < 0) {
                err << "lanesplit: --frames needs a whole number of frames\n";
                return 2;
            }
            ++i;
        } else {
            err << "lanesplit: unknown option '" << a << "'\n" << Usage();
            return 2;
        }
    }
    // Without a desktop launcher, a line lacking --headless gets this far, so a misspelt option is
    // reported before the missing window.
    if (!headless) {
        err << "lanesplit: this build has no window; use --headless\n";
        return 2;
    }
    // The default folder is not passed on, so a headless run opens the player's usual save only
    // when it is named.
    if (dataDirGiven) ride.dataDir = dataDir;
    if (!ride.recordAudio.empty() && (script || !rideAsked)) {
        err << "lanesplit: --record-audio records a ride; choose one (--env, --mode, --seconds, ...)\n";
        return 2;
    }
    // Tested before rideAsked, which options a script may use, such as --autopilot, set as well.
    // Just those that pick a particular ride, and --frames, clash with a script.
    if (script) {
        if (frames >= 0 || ride.env || ride.mode || ride.stage || ride.bike) {
            err << "lanesplit: --script plays from the start screen; choose the ride in the script\n";
            return 2;
        }
        return RunHeadlessScript(*script, ride, reportAsked, out, err);
    }
    if (rideAsked) {
        if (frames >= 0) {
            err << "lanesplit: --frames runs the start scene; a ride runs by --seconds\n";
            return 2;
        }
        return RunHeadlessRide(ride, out, err);
    }
    // No --frames means 60, one second at the fixed step; "--frames 0" loads the scene and reports
    // it without running a frame.
    return RunStartScreen(frames < 0 ? 60 : frames, ride.dataDir, out, err);
}

}  // namespace

// Turns ContentError into exit code 1; other exceptions pass on to the caller.
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const DesktopLauncher& desktop) {
    // A scene reads its models as it loads: a damaged one stops the game there, in the window
    // or not, with the file and what is wrong with it.
    try {
        return RunCommand(args, out, err, desktop);
    } catch (const ContentError& e) {
        err << "lanesplit: bad content: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace ls::app
