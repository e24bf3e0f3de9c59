#pragma once
// A ride without a window: the store set up as the menus would leave it, the ride scene of
// the chosen environment, frames at a fixed step until the end panel shows or the time is up,
// optionally with the autopilot on the controls, and a JSON report.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/autopilot.h"
#include "app/ride_report.h"
#include "core/log.h"
#include "scenes/scene_content.h"

namespace ls {
class Game;
class Store;
}

namespace ls::app {

struct RideOptions {
    // The saved game's folder; none: a store in memory, so trial rides leave the player's save alone.
    std::optional<std::filesystem::path> dataDir;
    // Choices as the menus store them; those not given stay as the store has them.
    std::optional<int> env, mode, stage, bike;
    double seconds = 600;  // game time at most
    int fps = 60;          // fixed frame rate
    uint64_t seed = 1;     // the game's random generator
    bool autopilot = false;
    std::string report = "-";  // file for the JSON report; "-": standard output
};

// Reads one ride option at args[i] (advancing past its value). Returns false when args[i] is not
// a ride option; sets `error` when it is one with a bad value.
bool ParseRideOption(const std::vector<std::string>& args, size_t& i, RideOptions& options, std::string& error);

// Stores the ride's choices as the menus would (after the first-run defaults of a fresh
// store) and returns the ride's starting point; throws std::invalid_argument for an
// environment that does not exist. Shared by the headless and the desktop rides.
RideReport ApplyRideChoices(Store& store, const RideOptions& options,
                            const scenes::SceneContent& content);

class HeadlessRide {
public:
    // Sets up the store and loads the ride scene; throws ContentError on bad content and
    // std::invalid_argument for an environment, mode, stage or bike that does not exist.
    explicit HeadlessRide(const RideOptions& options,
                          std::shared_ptr<const scenes::SceneContent> content = nullptr);
    ~HeadlessRide();
    HeadlessRide(const HeadlessRide&) = delete;
    HeadlessRide& operator=(const HeadlessRide&) = delete;

    Game& game() { return *game_; }
    // None unless the options asked for it.
    Autopilot* autopilot() { return autopilot_.get(); }
    const scenes::SceneContent& content() const { return *content_; }
    // One frame: the autopilot's presses, then the game's frame.
    void Step();
    // The failed or complete panel shows.
    bool Ended() const;
    // Ended, or the ride's time is up.
    bool Finished() const;
    // Steps until finished, with a progress line every 10 s of game time when asked.
    RideReport Run(std::ostream* progress = nullptr);
    RideReport Report() const;

private:
    void SetUpStore();

    RideOptions options_;
    std::shared_ptr<const scenes::SceneContent> content_;
    Log storeLog_;  // outlives the store that writes to it
    std::unique_ptr<Game> game_;
    std::unique_ptr<Autopilot> autopilot_;
    RideReport start_;
    double topSpeed_ = 0;
    double nextProgress_ = 10;
    uint64_t maxFrames_ = 0;
};

// The whole `--headless` ride: exit status 0 when it ran, 1 when content or the report file
// failed.
int RunHeadlessRide(const RideOptions& options, std::ostream& out, std::ostream& err);

}  // namespace ls::app
