#pragma once
// What a headless ride reports at its end, as one JSON object.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ls::app {

struct RideReport {
    std::string result = "running";  // "failed", "complete" or "running"
    std::vector<int> reasons;        // failure reason entries shown: 0 time up, 1 too far, 2 crashed
    int mode = 0, stage = 0, env = 0, bike = 0;
    uint64_t seed = 1;
    double simSeconds = 0;
    uint64_t frames = 0;
    double distance = 0, topSpeed = 0;
    double speed = 0;  // the bike's at the end, metres per second
    int passes = 0, checkpoints = 0;
    int bestCombo = 0;  // the longest chain of close passes
    int coinsStart = 0, coinsEnd = 0;
    bool crashed = false;
    // The record of the ride's kind after the ride (metres, or a stage's seconds; 0: none yet),
    // whether this ride set it, and whether the record ride's ghost rode along.
    double best = 0;
    bool newBest = false;
    bool ghost = false;
    int oncomingPasses = 0;          // close passes of oncoming cars
    double oppositeLaneSeconds = 0;  // ridden in an oncoming lane fast enough for its bonus
    // Whether every change of the ride reached the saved game; none for a ride without one.
    std::optional<bool> saved;

    std::string ToJson() const;
};

}  // namespace ls::app
