// lanesplit-desktop-demo: the desktop frontend on its stand-in scene.
#include <charconv>
#include <iostream>
#include <string>
#include <vector>

#include "platform/sdl/demo_scene.h"
#include "platform/sdl/desktop_app.h"

// Parses the command line, then runs the desktop frontend with the demo scene registered and
// loaded from its setup callback. The shared options are taken first; whatever remains in `args`
// has to be one of the demo's own, or the usage text is printed and the exit code is 2, or 0 for
// --help.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ls::desktop::DesktopOptions options;
    std::string error;
    if (!ls::desktop::TakeDesktopOptions(args, options, error)) {
        std::cerr << "lanesplit-desktop-demo: " << error << "\n";
        return 2;
    }
    ls::desktop::DemoSceneOptions demo;
    // Steps `i` onto the option's value. The whole text must be a number of at least 0: "12"
    // passes, while "12x", "-1" and a missing value fail.
    auto count = [&](size_t& i, int& out) {
        if (i + 1 >= args.size()) return false;
        const std::string& v = args[++i];
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
        return ec == std::errc() && end == v.data() + v.size() && out >= 0;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const bool ok = (args[i] == "--segments" && count(i, demo.roadSegments)) ||
                        (args[i] == "--cars" && count(i, demo.cars));
        if (!ok) {
            std::cerr << "usage: lanesplit-desktop-demo [options] [--segments N] [--cars N]\n"
                      << ls::desktop::kDesktopOptionsHelp;
            return args[i] == "--help" ? 0 : 2;
        }
    }
    options.title = "Lanesplit (desktop demo)";
    return ls::desktop::RunDesktop(options, {}, [demo](ls::Game& game) {
        game.LoadSceneNow(ls::desktop::RegisterDemoScene(game, demo));
    });
}
