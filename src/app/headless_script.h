#pragma once
// `lanesplit --headless --script FILE`: the whole game from the start screen, played by a
// script at a fixed step, with an optional JSON report.
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "play/ride_choices.h"

namespace ls::app {

// Uses the options' data folder (none: a fresh store in memory), fps, seed, autopilot, ads,
// verbose, and report when `reportAsked`. Exit status: the script's (0, 1, 3), 2 for a bad
// script, 1 when content or the report file failed.
int RunHeadlessScript(const std::filesystem::path& script, const play::RideOptions& options, bool reportAsked,
                      std::ostream& out, std::ostream& err);

}  // namespace ls::app
