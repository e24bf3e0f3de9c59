/*
 * Writes a ride's results as one compact JSON object, rounding measured decimals to three places
 * and leaving counts, flags and the seed exact.
 */
#include "app/ride_report.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace ls::app {

namespace {
// Millimetres and milliseconds are plenty, and keep reports easy to compare.
double Rounded(double v) { return std::round(v * 1000) / 1000; }
}  // namespace

// The ordered JSON type keeps the keys in the order assigned here; the plain one would sort them
// by name.
std::string RideReport::ToJson() const {
    nlohmann::ordered_json j;
    j["result"] = result;
    j["reasons"] = reasons;
    j["mode"] = mode;
    j["stage"] = stage;
    j["env"] = env;
    j["bike"] = bike;
    j["seed"] = seed;
    j["sim_seconds"] = Rounded(simSeconds);
    j["frames"] = frames;
    j["distance"] = Rounded(distance);
    j["top_speed"] = Rounded(topSpeed);
    j["speed"] = Rounded(speed);
    j["passes"] = passes;
    j["best_combo"] = bestCombo;
    j["checkpoints"] = checkpoints;
    j["coins_start"] = coinsStart;
    j["coins_end"] = coinsEnd;
    j["crashed"] = crashed;
    j["best"] = Rounded(best);
    j["new_best"] = newBest;
    j["ghost"] = ghost;
    j["oncoming_passes"] = oncomingPasses;
    j["opposite_lane_seconds"] = Rounded(oppositeLaneSeconds);
    // An unset value becomes null, which keeps a ride without a saved game apart from false, a
    // save that failed.
    j["saved"] = saved ? nlohmann::ordered_json(*saved) : nlohmann::ordered_json(nullptr);
    return j.dump();
}

}  // namespace ls::app
