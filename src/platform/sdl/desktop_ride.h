#pragma once
// `lanesplit` with a window: the desktop options, then a ride chosen as in the headless
// harness (--env, --mode, --stage, --bike, --seed, --autopilot) on the player's saved game.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace ls::desktop {

// The exit code: 0 fine, 1 failure (no display, bad content), 2 bad options.
int LaunchDesktop(std::vector<std::string>& args, const std::filesystem::path& dataDir,
                  std::ostream& out, std::ostream& err);

}  // namespace ls::desktop
