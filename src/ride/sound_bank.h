#pragma once
// The game's synthesised clips, made once when the game is built and kept in the build's
// assets, so that a start reads them instead of making them again. A program without the file
// (moved away from its build) makes them at start as before.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "core/audio.h"

namespace ls {

using ClipMap = std::map<std::string, AudioClip, std::less<>>;

// Writes the clips to `file` (its folder made if need be); false when it cannot.
bool WriteSoundBank(const std::filesystem::path& file, const ClipMap& clips);
// The clips in `file`; none when it is missing, cut short or not a sound bank.
std::optional<ClipMap> ReadSoundBank(const std::filesystem::path& file);
// Where the build keeps its bank of clips; empty when this program knows of none.
std::filesystem::path BuiltSoundBankPath();

}  // namespace ls
