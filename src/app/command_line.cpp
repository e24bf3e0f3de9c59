#include "app/command_line.h"

#include <charconv>
#include <filesystem>

#include "app/data_dir.h"
#include "app/store_command.h"
#include "core/game.h"

namespace ls::app {

namespace {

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
    "  --frames N          with --headless: run N frames of the start scene\n";

bool ParseInt(const std::string& text, long long& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Pulls "--data-dir DIR" out of the arguments, wherever it stands.
bool TakeDataDir(std::vector<std::string>& args, std::filesystem::path& dir, std::ostream& err) {
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--data-dir") continue;
        if (i + 1 >= args.size()) {
            err << "lanesplit: --data-dir needs a folder\n";
            return false;
        }
        dir = args[i + 1];
        args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
        return true;
    }
    dir = DefaultDataDir();
    return true;
}

int RunEmptyScene(long long frames, std::ostream& out) {
    Game game;
    game.RegisterScene("Empty", [](Game&) {});
    game.LoadSceneNow(0);
    for (long long i = 0; i < frames; ++i) game.Frame(1.0 / 60.0);
    out << "{\"scene\":\"" << game.activeSceneName() << "\",\"frames\":" << game.clock().frameCount
        << ",\"sim_seconds\":" << game.clock().time << "}\n";
    return 0;
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& argsIn, std::ostream& out, std::ostream& err) {
    std::vector<std::string> args = argsIn;
    std::filesystem::path dataDir;
    if (!TakeDataDir(args, dataDir, err)) return 2;

    if (!args.empty() && args[0] == "store") return RunStoreCommand(args, dataDir, out, err);

    bool headless = false;
    long long frames = -1;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            out << kUsage;
            return 0;
        } else if (a == "--version") {
            out << "lanesplit " << LANESPLIT_VERSION << "\n";
            return 0;
        } else if (a == "--headless") {
            headless = true;
        } else if (a == "--frames") {
            if (i + 1 >= args.size() || !ParseInt(args[i + 1], frames) || frames < 0) {
                err << "lanesplit: --frames needs a whole number of frames\n";
                return 2;
            }
            ++i;
        } else {
            err << "lanesplit: unknown option '" << a << "'\n" << kUsage;
            return 2;
        }
    }
    if (!headless) {
        err << "lanesplit: this build has no window yet; use --headless\n";
        return 2;
    }
    return RunEmptyScene(frames < 0 ? 60 : frames, out);
}

}  // namespace ls::app
