// Does a ride ask for skill? Headless rides of every road over a run of seeds, by two riders:
// one who only holds the throttle, and the autopilot. Prints, per road, how long the throttle
// alone survives an endless ride (median), how many autopilot rides last five minutes, which
// career stages the throttle alone completes, and how the time trial ends for it (with the
// traffic, and on an empty road, where only the clock can end it).
//
// With --traffic two-way every ride has oncoming traffic in the left lanes; --only autopilot
// rides the autopilot's endless rides alone.
//
//   build/bench/skill_bench [--seeds N] [--roads 0,1,2,3] [--traffic one-way|two-way] [--only autopilot]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/headless_ride.h"
#include "core/game.h"
#include "play/ride_status.h"
#include "ride/bike_controller.h"
#include "ride/input_system.h"
#include "support/game_content.h"

namespace ls::app {
namespace {

bool gTwoWay = false;
bool gAutopilotOnly = false;

struct Outcome {
    double riding = 0;  // seconds from "GO !" to the crash or the end
    bool crashed = false;
    std::string result;  // "complete", "failed", "running"
    std::vector<int> reasons;
    int oncomingPasses = 0;
    double oppositeLaneSeconds = 0;
};

// One ride, by the autopilot or by a thumb on the throttle alone.
Outcome Ride(int road, int mode, int stage, uint64_t seed, bool autopilot, bool traffic,
             double seconds) {
    RideOptions o;
    o.env = road;
    o.mode = mode;
    o.stage = stage;
    o.seed = seed;
    o.autopilot = autopilot;
    o.noTraffic = !traffic;
    o.seconds = seconds;
    o.twoWay = gTwoWay;
    HeadlessRide ride(o, test::GameContent());
    double go = -1, end = -1;
    while (!ride.Finished()) {
        if (!autopilot && InputSystem::Instance) InputSystem::Instance->Throttle(true);
        ride.Step();
        const BikeController* bike = BikeController::instance;
        const double now = ride.game().clock().time;
        if (go < 0 && bike && bike->timer) go = now;
        if (go >= 0 && end < 0 && bike && (!bike->enabled() || bike->stopUpdate)) end = now;
    }
    const play::RideStatus status = play::ReadRideStatus();
    Outcome out;
    out.riding = (end >= 0 ? end : ride.game().clock().time) - std::max(go, 0.0);
    out.crashed = status.crashed;
    out.result = status.result;
    out.reasons = status.reasons;
    out.oncomingPasses = status.oncomingPasses;
    out.oppositeLaneSeconds = status.oppositeLaneSeconds;
    return out;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void Road(int road, int seeds) {
    const std::string name = test::GameContent()->environments.at(static_cast<size_t>(road)).name;
    std::vector<double> throttle;
    int autopilotLasted = 0;
    std::vector<double> autopilotRides;
    int oncomingPasses = 0;
    double oppositeLane = 0;
    for (int s = 1; s <= seeds; ++s) {
        if (!gAutopilotOnly) throttle.push_back(Ride(road, 1, 0, static_cast<uint64_t>(s), false, true, 600).riding);
        const Outcome a = Ride(road, 1, 0, static_cast<uint64_t>(s), true, true, 310);
        autopilotRides.push_back(a.riding);
        oncomingPasses += a.oncomingPasses;
        oppositeLane += a.oppositeLaneSeconds;
        if (!a.crashed) ++autopilotLasted;
        else std::printf("%s: seed %d crashed after %.1f s\n", name.c_str(), s, a.riding);
    }
    if (!gAutopilotOnly)
        std::printf("%s: endless, throttle only: median %.1f s riding (shortest %.1f, longest %.1f)\n",
                    name.c_str(), Median(throttle), *std::min_element(throttle.begin(), throttle.end()),
                    *std::max_element(throttle.begin(), throttle.end()));
    std::printf("%s: endless%s, autopilot: %d of %d rides last 300 s (median %.1f s)\n", name.c_str(),
                gTwoWay ? " two-way" : "", autopilotLasted, seeds, Median(autopilotRides));
    if (gTwoWay)
        std::printf("%s: two-way, autopilot: %.1f oncoming passes and %.1f s in the oncoming lanes a ride\n",
                    name.c_str(), oncomingPasses / static_cast<double>(seeds), oppositeLane / seeds);
    if (gAutopilotOnly) {
        std::fflush(stdout);
        return;
    }
    std::printf("%s: career, throttle only, seeds completing each stage:", name.c_str());
    const int stages = static_cast<int>(test::GameContent()->stages.size());
    for (int stage = 0; stage < stages; ++stage) {
        int complete = 0;
        for (int s = 1; s <= seeds; ++s)
            if (Ride(road, 0, stage, static_cast<uint64_t>(s), false, true, 300).result ==
                "complete")
                ++complete;
        std::printf(" %d:%d", stage + 1, complete);
    }
    std::printf("\n");
    for (const bool traffic : {true, false}) {
        int byTime = 0, byCrash = 0, within = 0;
        std::vector<double> lasted;
        for (int s = 1; s <= seeds; ++s) {
            const Outcome t = Ride(road, 2, 0, static_cast<uint64_t>(s), false, traffic, 600);
            lasted.push_back(t.riding);
            if (t.result == "failed") {
                if (std::find(t.reasons.begin(), t.reasons.end(), 0) != t.reasons.end())
                    ++byTime;
                else
                    ++byCrash;
                if (t.riding <= 300) ++within;
            }
        }
        std::printf(
            "%s: time trial%s, throttle only: %d by time, %d by a crash, %d of %d within 300 s "
            "(median %.1f s)\n",
            name.c_str(), traffic ? "" : " on an empty road", byTime, byCrash, within, seeds,
            Median(lasted));
    }
    std::fflush(stdout);
}

}  // namespace
}  // namespace ls::app

int main(int argc, char** argv) {
    int seeds = 20;
    std::vector<int> roads{0, 1, 2, 3};
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--seeds") {
            seeds = std::max(1, std::atoi(argv[i + 1]));
        } else if (a == "--roads") {
            roads.clear();
            for (const char* p = argv[i + 1]; *p; ++p)
                if (*p >= '0' && *p <= '9') roads.push_back(*p - '0');
        } else if (a == "--traffic" && (std::string(argv[i + 1]) == "one-way" || std::string(argv[i + 1]) == "two-way")) {
            ls::app::gTwoWay = std::string(argv[i + 1]) == "two-way";
        } else if (a == "--only" && std::string(argv[i + 1]) == "autopilot") {
            ls::app::gAutopilotOnly = true;
        } else {
            std::fprintf(stderr,
                         "usage: skill_bench [--seeds N] [--roads 0,1,2,3] [--traffic one-way|two-way] "
                         "[--only autopilot]\n");
            return 2;
        }
    }
    for (const int road : roads) ls::app::Road(road, seeds);
    return 0;
}
