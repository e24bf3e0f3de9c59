#pragma once
// Reads a script file for either frontend.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "play/script.h"

namespace ls::play {

// The parsed commands; nullopt with `error` naming the file (and the line) when it cannot be
// read or parsed.
std::optional<std::vector<ScriptCommand>> LoadScript(const std::filesystem::path& file, std::string& error);

// Writes `json` and a newline to `file` ("-": `out`); false with `error` when it cannot.
bool WriteReport(const std::string& json, const std::string& file, std::ostream& out, std::string& error);

}  // namespace ls::play
