#pragma once
// The real game binary started as a child process in a small window, its standard output and
// error written to a log file, for the tests that watch a whole game from outside.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace ls::test {

// Starts the game with `args`, then the small, silent, offline window every such test uses.
// `environment` is set in the child only. Returns the child's pid, or -1 if it could not fork.
// Under the leak checker the window's GL driver leaves 240 bytes behind at exit from a module it
// has already unloaded, which no suppression can name: the child's leak report still goes to the
// log, but does not replace the status the test checks (the game's own code is leak-checked by
// the tests that run it in-process).
inline pid_t StartGameProcess(const std::filesystem::path& log, std::vector<std::string> args,
                              const std::vector<std::pair<std::string, std::string>>& environment = {}) {
    for (const char* a : {"--ads", "offline", "--no-audio", "--msaa", "0", "--shadow-map", "0",
                          "--width", "320", "--height", "180"})
        args.emplace_back(a);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(LANESPLIT_GAME));
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const char* inherited = getenv("LSAN_OPTIONS");
    const std::string leakOptions =
        inherited && *inherited ? std::string(inherited) + ":exitcode=0" : "exitcode=0";
    const pid_t child = fork();
    if (child != 0) return child;
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(out, 2);
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    setenv("LSAN_OPTIONS", leakOptions.c_str(), 1);
    execv(LANESPLIT_GAME, argv.data());
    _exit(127);
}

// Waits up to 15 s for `child` to end by itself; kills it if it has not. Returns whether it
// ended by itself, with its status in `status` either way.
inline bool AwaitGameExit(pid_t child, int& status) {
    for (int i = 0; i < 300; ++i) {
        if (waitpid(child, &status, WNOHANG) == child) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return false;
}

inline std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace ls::test
