#pragma once
// Runs frames (1/60 s of game time each unless told otherwise), letting a little real time pass
// between them, until a condition holds or a real-time limit is reached. Returns whether the
// condition held.
#include <chrono>
#include <thread>

#include "core/game.h"

namespace ls::test {

template <class Done>
bool PumpUntil(Game& game, Done&& done, double maxRealSeconds = 10, double frameDelta = 1.0 / 60.0) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration<double>(maxRealSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        game.Frame(frameDelta);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
}

}  // namespace ls::test
