/*
 * Runs one ride from its options to an exit code. The constructor opens the save, builds the game,
 * applies the choices and loads the scene; Run then calls Step until Finished and hands back a
 * Report. start_ keeps the choices as they were applied, and Report lays the current results over
 * a copy of it. RunHeadlessRide adds what must follow the last frame: flushing the save, closing
 * the recording and writing the report.
 */
#include "app/headless_ride.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "ads/test_ad_views.h"
#include "core/game.h"
#include "core/keys.h"
#include "core/sqlite_store.h"
#include "play/ride_status.h"
#include "ride/bike_controller.h"
#include "ride/game_manager.h"
#include "ride/ghost_rider.h"
#include "world/ride_record_keeper.h"
#include "scenes/game_scenes.h"
#include "world/collision_controller.h"
#include "world/vehicle_spawner.h"

namespace ls::app {

HeadlessRide::HeadlessRide(const RideOptions& options, std::shared_ptr<const scenes::SceneContent> content,
                           std::ostream* errors)
    : options_(options), content_(std::move(content)) {
    // Content passed in is shared as read-only; it is loaded here only when the caller has none.
    if (!content_) content_ = std::make_shared<const scenes::SceneContent>(play::LoadContent(options_));
    if (errors) storeLog_.AddSink(std::make_shared<StreamSink>(*errors, "lanesplit: "));
    else storeLog_.AddSink(std::make_shared<StderrSink>(false));
    GameOptions game;
    game.seed = options_.seed;
    if (options_.dataDir) {
        auto store = SqliteStore::Open(*options_.dataDir, storeLog_);
        // RunHeadlessRide turns this type of exception into exit code 2, the code the other
        // headless runs return for a save in use.
        if (store->InUse()) throw std::invalid_argument("the save in " + options_.dataDir->string() + " is in use by another game");
        // Taken before the move. The game's options own the store from here on, and save_ is just
        // a way to reach it for Report and FlushSave.
        save_ = store.get();
        game.store = std::move(store);
        game.dataDir = *options_.dataDir;
    }
    game_ = std::make_unique<Game>(std::move(game));
    game_->log().AddSink(std::make_shared<StderrSink>(options_.verbose));
    InstallTestAdServices(*game_, play::TestAdSettingsFor(options_, *content_));
    // Must come after the game exists, since it writes to the game's store, and before the scene
    // loads, since it fills in start_.env, which picks the scene.
    SetUpStore();
    scenes::RegisterGameScenes(*game_, content_);
    game_->LoadSceneNow(scenes::RideScene(start_.env));
    if (options_.noTraffic)
        if (VehicleSpawner* spawner = game_->FindObjectOfType<VehicleSpawner>()) spawner->isActive = false;
    if (options_.autopilot) autopilot_ = std::make_unique<Autopilot>(*game_);
    // Made after the scene has loaded and before the first Step, so the recording begins with the
    // ride's first frame. A file that cannot be written throws out of the constructor.
    if (!options_.recordAudio.empty()) recording_ = std::make_unique<AudioRecording>(options_.recordAudio, *game_);
    ghost_ = game_->FindObjectOfType<GhostRider>() != nullptr;  // it goes at its path's end
    // Paused or stuck rides still end: at most a few times the frames the game time needs.
    maxFrames_ = static_cast<uint64_t>(options_.seconds * options_.fps) * 4 + 600;
}

HeadlessRide::~HeadlessRide() = default;

void HeadlessRide::SetUpStore() {
    const play::RideStart start = play::ApplyRideChoices(game_->store(), options_, *content_);
    start_.mode = start.mode;
    start_.stage = start.stage;
    start_.env = start.env;
    start_.bike = start.bike;
    start_.seed = start.seed;
    start_.coinsStart = start.coinsStart;
}

void HeadlessRide::Step() {
    // The presses go in first so that this frame acts on them.
    if (autopilot_) autopilot_->BeforeFrame();
    game_->Frame(1.0 / options_.fps);
    // Mixed after the frame, from the state it left, and by the unscaled step, so the recording
    // does not stretch or shrink with the game's time scale.
    if (recording_) recording_->Mix(game_->clock().unscaledDeltaTime);
    if (const BikeController* bike = BikeController::instance)
        topSpeed_ = std::max(topSpeed_, static_cast<double>(bike->currentSpeed));
}

bool HeadlessRide::Ended() const {
    const GameManager* gm = GameManager::instance;
    // Without a manager there is no panel to look at; the ride then ends by its time or by the
    // frame cap.
    if (!gm) return false;
    return (gm->LevelFailedPNL && gm->LevelFailedPNL->activeInHierarchy()) ||
           (gm->LevelCompletePNL && gm->LevelCompletePNL->activeInHierarchy());
}

bool HeadlessRide::Finished() const {
    // The small allowance keeps rounding in the summed steps from costing an extra frame. The
    // frame cap ends a ride whose clock stands still: 600 s at 60 fps needs 36000 frames and may
    // take 144600.
    return Ended() || game_->clock().time + kClockEpsilon >= options_.seconds ||
           game_->clock().frameCount >= maxFrames_;
}

RideReport HeadlessRide::Run(std::ostream* progress) {
    // Wall time and live objects on each line: a long ride's cost per game second and what it
    // keeps alive, which must both stay flat.
    const auto began = std::chrono::steady_clock::now();
    while (!Finished()) {
        Step();
        // The first line comes at 10 s, the next at 20 s, with the same allowance for rounding as
        // the end of the ride.
        if (progress && game_->clock().time + kClockEpsilon >= nextProgress_) {
            const RideReport now = Report();
            const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - began;
            char line[200];
            std::snprintf(line, sizeof line,
                          "lanesplit: %4.0f s  %7.3f km  %5.1f m/s  %d passes  %d coins  %zu objects  %.2f s wall\n",
                          now.simSeconds, now.distance / 1000,
                          BikeController::instance ? BikeController::instance->currentSpeed : 0.0f, now.passes,
                          now.coinsEnd, game_->liveObjectCount(), wall.count());
            *progress << line << std::flush;
            nextProgress_ += 10;
        }
    }
    return Report();
}

RideReport HeadlessRide::Report() const {
    // Changes nothing in the ride, so Run can also call it midway for its progress lines.
    RideReport r = start_;
    r.simSeconds = game_->clock().time;
    r.frames = game_->clock().frameCount;
    r.topSpeed = topSpeed_;
    // Read from the store, as coinsStart was, so the two can be compared.
    r.coinsEnd = game_->store().GetInt(keys::kCoins);
    const play::RideStatus status = play::ReadRideStatus();
    r.result = status.result;
    r.reasons = status.reasons;
    r.distance = status.distance;
    r.speed = status.speed;
    r.crashed = status.crashed;
    r.passes = status.passes;
    r.bestCombo = status.bestCombo;
    r.checkpoints = status.checkpoints;
    // A scene without a record keeper leaves best and newBest at their starting values.
    if (const auto* records = game_->FindObjectOfType<RideRecordKeeper>()) {
        r.best = records->outcome().after.best;
        r.newBest = records->outcome().newBest;
    }
    r.ghost = ghost_;
    r.oncomingPasses = status.oncomingPasses;
    r.oppositeLaneSeconds = status.oppositeLaneSeconds;
    // Set just for a ride with a saved game; otherwise the field keeps its default.
    if (save_) r.saved = save_->Healthy();
    return r;
}

// A ride without a saved game has nothing to flush and counts as saved; FinishRecording treats a
// ride without a recording the same way.
bool HeadlessRide::FlushSave() { return !save_ || save_->Flush(); }

bool HeadlessRide::FinishRecording() { return !recording_ || recording_->Close(); }

namespace {

bool WriteReport(const RideReport& report, const std::string& where, std::ostream& out, std::ostream& err) {
    if (where == "-") {
        // Flushed here so that a failed write shows in the test that follows.
        out << report.ToJson() << '\n' << std::flush;
        if (out) return true;
        err << "lanesplit: cannot write the report to standard output\n";
        return false;
    }
    std::ofstream file(where);
    file << report.ToJson() << '\n';
    file.close();  // a full disk shows only when the buffer is written
    if (file) return true;
    err << "lanesplit: cannot write the report to " << where << '\n';
    return false;
}

}  // namespace

int RunHeadlessRide(const RideOptions& options, std::ostream& out, std::ostream& err) {
    try {
        HeadlessRide ride(options, nullptr, &err);
        ride.Run(&err);
        // Flushed before the report is made, so the report's saved field tells how the save stands
        // after this last try.
        const bool saved = ride.FlushSave();
        const RideReport report = ride.Report();
        if (!saved) err << "lanesplit: the ride's progress could not be saved\n";
        const bool recorded = ride.FinishRecording();
        if (!recorded) err << "lanesplit: cannot write the recording " << options.recordAudio.string() << "\n";
        const bool written = WriteReport(report, options.report, out, err);
        // All three steps have run by now: a failed save or recording is told but does not cost
        // the report, and any one failure makes the exit code 1.
        return saved && recorded && written ? 0 : 1;
    } catch (const ContentError& e) {
        err << "lanesplit: " << e.what() << '\n';
        return 1;
    } catch (const std::invalid_argument& e) {
        // Unusable choices, a save in use and a recording that cannot be opened end here. This
        // handler must stand before the one for std::exception, its base class, which would
        // otherwise take them and return 1.
        err << "lanesplit: " << e.what() << '\n';
        return 2;
    } catch (const std::exception& e) {
        err << "lanesplit: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace ls::app
