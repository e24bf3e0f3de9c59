// lanesplit: the game's one binary (window, headless harness and store tools).
#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#ifdef LANESPLIT_WITH_DESKTOP
#include "platform/sdl/desktop_ride.h"
#endif

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ls::app::DesktopLauncher desktop;
#ifdef LANESPLIT_WITH_DESKTOP
    desktop = ls::desktop::LaunchDesktop;
#endif
    return ls::app::RunCommandLine(args, std::cout, std::cerr, desktop);
}
