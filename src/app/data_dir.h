#pragma once
#include <filesystem>

namespace ls {

// Where the game keeps its data between runs: $XDG_DATA_HOME/lanesplit, else
// $HOME/.local/share/lanesplit.
std::filesystem::path DefaultDataDir();

}  // namespace ls
