#pragma once
// Parses and runs lanesplit's command line; returns the process exit code
// (0 fine, 1 failure, 2 bad usage).
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace ls::app {

// Opens the game window with the arguments that are left; given by builds with a desktop.
using DesktopLauncher = std::function<int(std::vector<std::string>& args,
                                          const std::filesystem::path& dataDir,
                                          std::ostream& out, std::ostream& err)>;

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const DesktopLauncher& desktop = {});

}  // namespace ls::app
