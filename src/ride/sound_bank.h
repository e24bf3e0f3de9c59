#pragma once
// The game's synthesised clips (the ride's and the chest's), made once when the game is built
// and kept in the build's assets, so that a start reads them instead of making them again. A
// program without the file (moved away from its build) makes them when they are first wanted.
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
// The build's bank, kept for the process's life: its list of clips is read on first use, each
// clip's samples when it first plays (or a scene reads it ahead, `ReadUnreadSamples`), so a
// process holds only the clips it plays. None when the file is missing or damaged.
const ClipMap* BuiltSoundBank();
// How many clips of the build's bank have been read from its file so far.
size_t BuiltSoundBankReads();
// Drops every clip's samples read so far, as a fresh process has them (for tests; no clip of
// the bank may be playing).
void ForgetBuiltSoundBankSamples();

}  // namespace ls
