#pragma once
// The ride a player picks from outside the menus (the command line of either frontend): the
// options, how they are read, and how they are stored as the menus would store them.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/test_ad_settings.h"
#include "scenes/scene_content.h"

namespace ls {
class Store;
}

namespace ls::play {

struct RideOptions {
    // The saved game's folder; none: a store in memory, so trial rides leave the player's save alone.
    std::optional<std::filesystem::path> dataDir;
    // Choices as the menus store them; those not given stay as the store has them.
    std::optional<int> env, mode, stage, bike;
    double seconds = 600;  // game time at most
    int fps = 60;          // fixed frame rate
    uint64_t seed = 1;     // the game's random generator
    bool autopilot = false;
    bool noTraffic = false;    // the spawner stays idle (long rides that test the road and the bike)
    std::optional<bool> ghosts;  // --ghosts on|off: the settings switch; none: as stored
    std::string report = "-";  // file for the JSON report; "-": standard output
    TestAdSettings ads;        // the test ad network's behaviour (--ads)
    bool verbose = false;      // debug log lines too on standard error, not only errors
    std::string promoFeed;     // --promo-feed URL: the promotion feed in place of promo.json's
    std::optional<bool> twoWay;       // --traffic one-way|two-way, stored as the menus store it
    std::optional<bool> firstPerson;  // --camera chase|first-person, likewise
    std::filesystem::path recordAudio;  // headless --record-audio FILE: the ride's sound as WAV
};

// Where a ride starts, as the store has it after the choices.
struct RideStart {
    int mode = 0, stage = 0, env = 0, bike = 0;
    uint64_t seed = 1;
    int coinsStart = 0;
};

// Reads one ride option at args[i] (advancing past its value). Returns false when args[i] is not
// a ride option; sets `error` when it is one with a bad value.
bool ParseRideOption(const std::vector<std::string>& args, size_t& i, RideOptions& options, std::string& error);
// Whether an option chooses a ride (--env, --mode, --stage, --bike, --seconds, --autopilot);
// without one the game starts at the start screen.
bool ChoosesRide(std::string_view option);

// The game's content with the options' overrides (the promotion feed); throws ContentError.
scenes::SceneContent LoadContent(const RideOptions& options);

// The test ad network's settings for a run: the options' --ads with the frequency cap resolved
// against the content's.
TestAdSettings TestAdSettingsFor(const RideOptions& options, const scenes::SceneContent& content);

// Stores the ride's choices as the menus would (after the first-run defaults of a fresh
// store) and returns the ride's starting point; throws std::invalid_argument for an
// environment that does not exist.
// Stores --traffic and --camera as the menus would; the rest of the store is left alone.
void StoreViewChoices(Store& store, const RideOptions& options);
RideStart ApplyRideChoices(Store& store, const RideOptions& options, const scenes::SceneContent& content);

}  // namespace ls::play
