#include "app/headless_ride.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "core/game.h"
#include "core/keys.h"
#include "core/sqlite_store.h"
#include "ride/bike_controller.h"
#include "ride/game_manager.h"
#include "scenes/game_scenes.h"
#include "world/collision_controller.h"

namespace ls::app {

namespace {

constexpr float kLaunchVolume = 100.0f;  // written by the start screen on every launch
constexpr float kFirstRunSteerSpeed = 3.7f;

template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// The main menu's first start (and the start screen's launch) as the store sees them.
void WriteFirstRunDefaults(Store& store, int startingScore) {
    if (store.GetInt(keys::kFirstRun) != keys::kFlagOn) {
        store.SetInt(keys::kFirstRun, keys::kFlagOn);
        store.SetInt(keys::kAspect, 0);
        store.SetInt(keys::LevelKey(0), keys::kFlagOn);
        store.SetInt(keys::kDriveType0, keys::kFlagOn);
        store.SetInt(keys::kThrottleMode, 1);
        store.SetInt(keys::kVibrate, keys::kFlagOn);
        store.SetFloat(keys::kSteerSpeed, kFirstRunSteerSpeed);
        store.SetInt(keys::BikeKey(0), keys::kFlagOn);
        store.SetInt(keys::kCoins, store.GetInt(keys::kCoins) + startingScore);
    }
    store.SetFloat(keys::kMusicVolume, kLaunchVolume);
    store.SetFloat(keys::kSfxVolume, kLaunchVolume);
}

void Require(bool ok, const std::string& what) {
    if (!ok) throw std::invalid_argument(what);
}

}  // namespace

bool ParseRideOption(const std::vector<std::string>& args, size_t& i, RideOptions& o, std::string& error) {
    const std::string& a = args[i];
    auto value = [&](const char* what) -> const std::string* {
        if (i + 1 >= args.size()) {
            error = a + " needs " + what;
            return nullptr;
        }
        return &args[++i];
    };
    auto whole = [&](std::optional<int>& target, int min, int max) {
        const std::string* v = value("a whole number");
        int n = 0;
        if (v && (!ParseNumber(*v, n) || n < min || n > max))
            error = a + " needs a whole number from " + std::to_string(min) + " to " + std::to_string(max);
        else if (v) target = n;
        return true;
    };
    if (a == "--env") return whole(o.env, 0, 1000);
    if (a == "--mode") return whole(o.mode, 0, 3);
    if (a == "--stage") return whole(o.stage, 0, scenes::kStageCount - 1);
    if (a == "--bike") return whole(o.bike, 0, kBikeCount - 1);
    if (a == "--seconds") {
        const std::string* v = value("a number of seconds");
        double s = 0;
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
    if (a == "--autopilot") {
        o.autopilot = true;
        return true;
    }
    return false;
}

HeadlessRide::HeadlessRide(const RideOptions& options, std::shared_ptr<const scenes::SceneContent> content)
    : options_(options), content_(std::move(content)) {
    if (!content_) content_ = std::make_shared<const scenes::SceneContent>(scenes::LoadSceneContent());
    GameOptions game;
    game.seed = options_.seed;
    if (options_.dataDir) {
        game.store = SqliteStore::Open(*options_.dataDir, storeLog_);
        game.dataDir = *options_.dataDir;
    }
    game_ = std::make_unique<Game>(std::move(game));
    SetUpStore();
    scenes::RegisterGameScenes(*game_, content_);
    game_->LoadSceneNow(scenes::RideScene(start_.env));
    if (options_.autopilot) autopilot_ = std::make_unique<Autopilot>(*game_);
    // Paused or stuck rides still end: at most a few times the frames the game time needs.
    maxFrames_ = static_cast<uint64_t>(options_.seconds * options_.fps) * 4 + 600;
}

HeadlessRide::~HeadlessRide() = default;

RideReport ApplyRideChoices(Store& store, const RideOptions& options,
                            const scenes::SceneContent& content) {
    WriteFirstRunDefaults(store, content.menu.startingScore);
    const int envs = static_cast<int>(content.environments.size());
    if (options.env) Require(*options.env < envs, "there is no environment " + std::to_string(*options.env) +
                                                       " (0 to " + std::to_string(envs - 1) + ")");
    if (options.mode) store.SetInt(keys::kCurrentMode, *options.mode);
    if (options.stage) store.SetInt(keys::kSelectedStage, *options.stage);
    if (options.bike) store.SetInt(keys::kCurrentBike, *options.bike);
    if (options.env) store.SetInt(keys::kCurrentLevel, *options.env);
    // The autopilot's thumbs are on the arrow buttons.
    if (options.autopilot) store.SetInt(keys::kSteerMode, 0);

    RideReport start;
    start.mode = store.GetInt(keys::kCurrentMode);
    start.stage = store.GetInt(keys::kSelectedStage);
    start.bike = store.GetInt(keys::kCurrentBike);
    start.env = store.GetInt(keys::kCurrentLevel);
    Require(start.env >= 0 && start.env < envs, "the saved environment " + std::to_string(start.env) +
                                                    " does not exist");
    start.seed = options.seed;
    start.coinsStart = store.GetInt(keys::kCoins);
    return start;
}

void HeadlessRide::SetUpStore() { start_ = ApplyRideChoices(game_->store(), options_, *content_); }

void HeadlessRide::Step() {
    if (autopilot_) autopilot_->BeforeFrame();
    game_->Frame(1.0 / options_.fps);
    if (const BikeController* bike = BikeController::instance)
        topSpeed_ = std::max(topSpeed_, static_cast<double>(bike->currentSpeed));
}

bool HeadlessRide::Ended() const {
    const GameManager* gm = GameManager::instance;
    if (!gm) return false;
    return (gm->LevelFailedPNL && gm->LevelFailedPNL->activeInHierarchy()) ||
           (gm->LevelCompletePNL && gm->LevelCompletePNL->activeInHierarchy());
}

bool HeadlessRide::Finished() const {
    return Ended() || game_->clock().time + kClockEpsilon >= options_.seconds ||
           game_->clock().frameCount >= maxFrames_;
}

RideReport HeadlessRide::Run(std::ostream* progress) {
    while (!Finished()) {
        Step();
        if (progress && game_->clock().time + kClockEpsilon >= nextProgress_) {
            const RideReport now = Report();
            char line[160];
            std::snprintf(line, sizeof line, "lanesplit: %4.0f s  %7.3f km  %5.1f m/s  %d passes  %d coins\n",
                          now.simSeconds, now.distance / 1000,
                          BikeController::instance ? BikeController::instance->currentSpeed : 0.0f, now.passes,
                          now.coinsEnd);
            *progress << line << std::flush;
            nextProgress_ += 10;
        }
    }
    return Report();
}

RideReport HeadlessRide::Report() const {
    RideReport r = start_;
    r.simSeconds = game_->clock().time;
    r.frames = game_->clock().frameCount;
    r.topSpeed = topSpeed_;
    r.coinsEnd = game_->store().GetInt(keys::kCoins);
    if (const GameManager* gm = GameManager::instance) {
        if (gm->LevelCompletePNL && gm->LevelCompletePNL->activeInHierarchy()) r.result = "complete";
        else if (gm->LevelFailedPNL && gm->LevelFailedPNL->activeInHierarchy()) r.result = "failed";
        for (size_t i = 0; i < gm->Reason.size(); ++i)
            if (gm->Reason[i] && gm->Reason[i]->activeSelf()) r.reasons.push_back(static_cast<int>(i));
    }
    if (const BikeController* bike = BikeController::instance) {
        r.distance = bike->distanceTravelled;
        r.crashed = !bike->enabled();
        if (const auto* rules = bike->object().GetComponent<CollisionController>()) {
            r.passes = rules->ScoreCounter;
            r.checkpoints = rules->CheckPointCounterer;
        }
    }
    return r;
}

int RunHeadlessRide(const RideOptions& options, std::ostream& out, std::ostream& err) {
    try {
        HeadlessRide ride(options);
        const RideReport report = ride.Run(&err);
        if (options.report == "-") {
            out << report.ToJson() << '\n';
        } else {
            std::ofstream file(options.report);
            file << report.ToJson() << '\n';
            if (!file) {
                err << "lanesplit: cannot write the report to " << options.report << '\n';
                return 1;
            }
        }
        return 0;
    } catch (const ContentError& e) {
        err << "lanesplit: " << e.what() << '\n';
        return 1;
    } catch (const std::invalid_argument& e) {
        err << "lanesplit: " << e.what() << '\n';
        return 2;
    } catch (const std::exception& e) {
        err << "lanesplit: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace ls::app
