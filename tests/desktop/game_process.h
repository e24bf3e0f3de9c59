#pragma once
// The real game binary started as a child process in a small window, its standard output and
// error written to a log file, for the tests that watch a whole game from outside.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace ls::test {

// Starts the game with `args`, then the small, silent, offline window every such test uses.
// `environment` is set in the child only. Returns the child's pid, or -1 if it could not fork.
inline pid_t StartGameProcess(const std::filesystem::path& log, std::vector<std::string> args,
                              const std::vector<std::pair<std::string, std::string>>& environment = {}) {
    for (const char* a : {"--ads", "offline", "--no-audio", "--msaa", "0", "--shadow-map", "0",
                          "--width", "320", "--height", "180"})
        args.emplace_back(a);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(LANESPLIT_GAME));
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child != 0) return child;
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(out, 2);
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    execv(LANESPLIT_GAME, argv.data());
    _exit(127);
}

inline std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace ls::test
