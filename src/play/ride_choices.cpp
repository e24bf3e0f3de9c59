/*
 * Turns command-line words into ride options and writes those options into the store. Parsing only
 * fills RideOptions and reports bad values as text; ApplyRideChoices later fills in the first-run
 * defaults, puts the given choices over them and reads the result back as the ride's start. The
 * environment is checked against the loaded content, so the content has to be loaded between the
 * two steps.
 */
#include "play/ride_choices.h"

#include <charconv>
#include <stdexcept>

#include "core/http.h"
#include "core/keys.h"
#include "core/store.h"
#include "menus/main_menu.h"
#include "menus/start_screen.h"
#include "ride/bike_catalog.h"
#include "world/stored_choices.h"

namespace ls::play {

namespace {

// The whole text must be the number: "12x" stops at the x and fails, and so does an empty text. On
// failure `out` may already hold a parsed part, so callers use it only after true.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// What a launch and the main menu's first start leave in the store: the start screen's
// volumes and, for a fresh store, the menu's first-run defaults.
void WriteFirstRunDefaults(Store& store, int startingScore) {
    MainMenu::WriteFirstRunDefaults(store, startingScore);
    StartScreen::WriteLaunchVolumes(store);
}

void Require(bool ok, const std::string& what) {
    if (!ok) throw std::invalid_argument(what);
}

}  // namespace

// These are the options that make a launch go to a ride; others, such as --seed or --camera, do
// not count here although ParseRideOption reads them.
bool ChoosesRide(std::string_view option) {
    for (std::string_view o : {"--env", "--mode", "--stage", "--bike", "--seconds", "--autopilot"})
        if (option == o) return true;
    return false;
}

// True means the word was recognised, not that its value was good, so the caller has to look at
// `error` as well. `i` is left on the last word used, and the caller's loop still has to step past
// it.
bool ParseRideOption(const std::vector<std::string>& args, size_t& i, RideOptions& o, std::string& error) {
    const std::string& a = args[i];
    // Takes the next word whatever it looks like, so "--env --mode" reads "--mode" as the value
    // and then fails as a number. At the end of the list it sets the error itself, which is why
    // the code below stays silent on null.
    auto value = [&](const char* what) -> const std::string* {
        if (i + 1 >= args.size()) {
            error = a + " needs " + what;
            return nullptr;
        }
        return &args[++i];
    };
    // Both limits are included, and the target is left unset on a bad value, so an option that
    // failed never looks like a choice.
    auto whole = [&](std::optional<int>& target, int min, int max) {
        const std::string* v = value("a whole number");
        int n = 0;
        if (v && (!ParseNumber(*v, n) || n < min || n > max))
            error = a + " needs a whole number from " + std::to_string(min) + " to " + std::to_string(max);
        else if (v) target = n;
        return true;
    };
    // The number of environments is not known until the content is loaded, so this is only a rough
    // limit; ApplyRideChoices makes the exact check.
    if (a == "--env") return whole(o.env, 0, 1000);
    if (a == "--mode") return whole(o.mode, 0, 3);
    if (a == "--stage") return whole(o.stage, 0, scenes::kStageCount - 1);
    if (a == "--bike") return whole(o.bike, 0, kBikeCount - 1);
    if (a == "--seconds") {
        const std::string* v = value("a number of seconds");
        double s = 0;
        // Written as !(s > 0) so that "nan", which from_chars accepts, is refused too; "inf" falls
        // to the upper limit.
        if (v && (!ParseNumber(*v, s) || !(s > 0) || s > 1e7)) error = "--seconds needs a positive number of seconds";
        else if (v) o.seconds = s;
        return true;
    }
    if (a == "--fps") {
        const std::string* v = value("frames per second");
        int f = 0;
        if (v && (!ParseNumber(*v, f) || f < 10 || f > 1000)) error = "--fps needs a whole number from 10 to 1000";
        else if (v) o.fps = f;
        return true;
    }
    if (a == "--seed") {
        const std::string* v = value("a seed");
        uint64_t s = 0;
        if (v && !ParseNumber(*v, s)) error = "--seed needs a whole number of 0 or more";
        else if (v) o.seed = s;
        return true;
    }
    if (a == "--report") {
        const std::string* v = value("a file, or - for standard output");
        if (v && v->empty()) error = "--report needs a file, or - for standard output";
        else if (v) o.report = *v;
        return true;
    }
    if (a == "--ads") {
        const std::string* v = value("settings such as latency=0.5,fill=0.8");
        if (v) ParseTestAdSettings(*v, o.ads, error);
        return true;
    }
    if (a == "--promo-feed") {
        const std::string* v = value("an http or https address");
        const std::string scheme = v ? UrlScheme(*v) : "";
        // Without a value the scheme is empty, but `v` is tested first, so the missing-value error
        // is not replaced by this one.
        if (v && scheme != "http" && scheme != "https") error = "--promo-feed needs an http or https address";
        else if (v) o.promoFeed = *v;
        return true;
    }
    // For options with two named values: `off` stores false and `on` stores true, so "--traffic
    // two-way" sets twoWay to true. Left out, the optional stays empty and the stored choice is
    // kept.
    auto either = [&](std::optional<bool>& target, const char* off, const char* on) {
        const std::string* v = value((std::string(off) + " or " + on).c_str());
        if (v && *v == on) target = true;
        else if (v && *v == off) target = false;
        else if (v) error = a + " needs " + off + " or " + on;
        return true;
    };
    if (a == "--traffic") return either(o.twoWay, "one-way", "two-way");
    if (a == "--camera") return either(o.firstPerson, "chase", "first-person");
    if (a == "--verbose") {
        o.verbose = true;
        return true;
    }
    if (a == "--autopilot") {
        o.autopilot = true;
        return true;
    }
    if (a == "--ghosts") {
        const std::string* v = value("on or off");
        if (v && *v != "on" && *v != "off") error = "--ghosts needs on or off";
        else if (v) o.ghosts = *v == "on";
        return true;
    }
    if (a == "--no-traffic") {
        o.noTraffic = true;
        return true;
    }
    return false;
}

scenes::SceneContent LoadContent(const RideOptions& options) {
    scenes::SceneContent content = scenes::LoadSceneContent();
    if (!options.promoFeed.empty()) content.promo.feedUrl = options.promoFeed;
    return content;
}

TestAdSettings TestAdSettingsFor(const RideOptions& options, const scenes::SceneContent& content) {
    // Works on a copy, so the options keep the cap as it was given.
    TestAdSettings settings = options.ads;
    settings.cap = ResolveCap(settings, content.ads.testNetworkCap);
    return settings;
}

void StoreViewChoices(Store& store, const RideOptions& options) {
    if (options.twoWay) store.SetInt(keys::kTrafficMode, *options.twoWay ? 1 : 0);
    if (options.firstPerson) store.SetInt(keys::kCameraMode, *options.firstPerson ? 1 : 0);
}

RideStart ApplyRideChoices(Store& store, const RideOptions& options, const scenes::SceneContent& content) {
    // Must come first: the choices below are written over these defaults, and the read-back at the
    // end relies on both.
    WriteFirstRunDefaults(store, content.menu.startingScore);
    const int envs = static_cast<int>(content.environments.size());
    // Checked before any choice is stored, so a wrong environment throws with only the first-run
    // defaults written. With 3 environments, 0 to 2 pass.
    if (options.env) Require(*options.env < envs, "there is no environment " + std::to_string(*options.env) +
                                                       " (0 to " + std::to_string(envs - 1) + ")");
    if (options.mode) store.SetInt(keys::kCurrentMode, *options.mode);
    if (options.stage) {
        // A trial ride of a stage opens it, as the menus only let an open stage be chosen.
        store.SetInt(keys::kSelectedStage, *options.stage);
        // Unlocking only ever goes up: with stage 5 already open, a ride of stage 2 leaves 5 in
        // place.
        if (StoredUnlockedStage(store) < *options.stage) store.SetInt(keys::kUnlockedStage, *options.stage);
    }
    if (options.bike) store.SetInt(keys::kCurrentBike, *options.bike);
    if (options.env) store.SetInt(keys::kCurrentLevel, *options.env);
    // The settings switch's values.
    if (options.ghosts) store.SetInt(keys::kGhosts, *options.ghosts ? keys::kFlagOn : 0);
    StoreViewChoices(store, options);
    // The autopilot's thumbs are on the arrow buttons.
    if (options.autopilot) store.SetInt(keys::kSteerMode, 0);

    RideStart start;
    // What the ride scene will read.
    start.mode = StoredMode(store);
    start.stage = StoredSelectedStage(store);
    start.bike = StoredBike(store, kBikeCount);
    start.env = store.GetInt(keys::kCurrentLevel);
    // This also covers a ride without --env, where the number comes from an older save and may not
    // fit the content.
    Require(start.env >= 0 && start.env < envs, "the saved environment " + std::to_string(start.env) +
                                                    " does not exist");
    start.seed = options.seed;
    start.coinsStart = StoredCoins(store);
    return start;
}

}  // namespace ls::play
