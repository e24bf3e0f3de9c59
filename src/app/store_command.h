#pragma once
// `lanesplit store list | get KEY | set KEY int|float|string VALUE`: the saved game for players
// and developers.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace ls {

// `args` starts with "store". Exit status: 0 done, 1 key missing or the save could not be
// written, 2 bad usage or a value that does not parse.
int RunStoreCommand(const std::vector<std::string>& args, const std::filesystem::path& dataDir,
                    std::ostream& out, std::ostream& err);

}  // namespace ls
