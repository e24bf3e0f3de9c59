#pragma once
// Parses and runs lanesplit's command line; returns the process exit code
// (0 fine, 1 failure, 2 bad usage).
#include <ostream>
#include <string>
#include <vector>

namespace ls::app {

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace ls::app
