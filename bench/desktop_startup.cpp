// Start to first frame of the game's window: the real binary started afresh as a player starts
// it (its start screen, 1280 × 720, multisampling and shadows as they come), until it says that
// its first frame is on screen; the wall time to then and the process's CPU time, over several
// starts after one to warm the disk and driver caches, as a returning player has them. Goal:
// 0.6 s wall on an idle machine. Under no display it starts its own Xvfb (llvmpipe renders).
// Usage: desktop_startup_bench [starts, default 10] [lanesplit binary, default the build's]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "desktop/xvfb_display.h"
#include "support/temp_dir.h"

extern char** environ;

namespace {

struct Start {
    double wallSeconds = 0, cpuSeconds = 0;
    bool shown = false;
};

// One start: spawned with its error stream on a pipe, read until the first-frame line.
Start StartOnce(const std::string& binary, const std::string& dataDir) {
    Start result;
    int fds[2];
    if (pipe(fds) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> args = {binary, "--verbose", "--data-dir", dataDir};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto begin = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return result;
    }
    std::string text;
    char buf[4096];
    for (ssize_t n; !result.shown && (n = read(fds[0], buf, sizeof buf)) > 0;) {
        text.append(buf, size_t(n));
        if (text.find("desktop: first frame shown") != std::string::npos) {
            result.shown = true;
            result.wallSeconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        }
    }
    kill(pid, SIGKILL);
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    result.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    if (!result.shown) std::cerr << text;
    return result;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int starts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const std::string binary = argc > 2 ? argv[2] : LANESPLIT_BINARY;
    ls::test::XvfbDisplay display;
    if (!std::getenv("DISPLAY")) {
        std::string error;
        if (!display.Start(error, "1280x720x24")) {
            std::cerr << "desktop_startup_bench: " << error << "\n";
            return 1;
        }
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ls::test::TempDir data;
    std::vector<double> wall, cpu;
    for (int i = 0; i <= starts; ++i) {
        const Start s = StartOnce(binary, data.path().string());
        if (!s.shown) {
            std::cerr << "desktop_startup_bench: " << binary << " showed no first frame\n";
            return 1;
        }
        if (i == 0) continue;  // the warm-up
        wall.push_back(s.wallSeconds);
        cpu.push_back(s.cpuSeconds);
    }
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::cout << "{\"starts\":" << starts << ",\"wall_s_median\":" << Median(wall)
              << ",\"wall_s_min\":" << *std::min_element(wall.begin(), wall.end())
              << ",\"cpu_s_median\":" << Median(cpu) << ",\"load_average_1min\":" << load[0]
              << ",\"binary\":\"" << binary << "\"}" << std::endl;
    return 0;
}
