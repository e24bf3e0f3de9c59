#pragma once
// Where the running ride stands: its end, the failure reasons shown, distance, passes and
// checkpoints, read from the live race manager and bike.
#include <string>
#include <vector>

namespace ls::play {

struct RideStatus {
    bool inRide = false;             // a race manager is live
    std::string result = "running";  // "failed", "complete" or "running"
    std::vector<int> reasons;        // 0 time up, 1 too far, 2 crashed
    double distance = 0;             // metres
    double speed = 0;                // the bike's, metres per second
    int passes = 0, checkpoints = 0;
    int bestCombo = 0;  // the longest chain of close passes, a lone pass counting 1
    int bonusCoins = 0;  // what combos and high-speed passes paid on top of the passes' own
    bool crashed = false;
    int oncomingPasses = 0;           // close passes of oncoming cars (two-way roads)
    double oppositeLaneSeconds = 0;  // ridden in an oncoming lane at bonus speed
};

RideStatus ReadRideStatus();

}  // namespace ls::play
