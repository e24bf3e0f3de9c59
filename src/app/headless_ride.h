#pragma once
// A ride without a window: the store set up as the menus would leave it, the ride scene of
// the chosen environment, frames at a fixed step until the end panel shows or the time is up,
// optionally with the autopilot on the controls, and a JSON report.
#include <cstdint>
#include <memory>
#include <ostream>

#include "app/audio_recording.h"
#include "app/ride_report.h"
#include "core/log.h"
#include "play/autopilot.h"
#include "play/ride_choices.h"
#include "scenes/scene_content.h"

namespace ls {
class Game;
class SqliteStore;
}

namespace ls::app {

// The headless ride takes the choices and drives with the autopilot shared with the desktop.
using play::Autopilot;
using play::RideOptions;

class HeadlessRide {
public:
    // Sets up the store and loads the ride scene; throws ContentError on bad content and
    // std::invalid_argument for an environment, mode, stage or bike that does not exist.
    // The saved game's errors go to `errors` (standard error when none).
    explicit HeadlessRide(const RideOptions& options,
                          std::shared_ptr<const scenes::SceneContent> content = nullptr,
                          std::ostream* errors = nullptr);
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
    // Retries changes the saved game could not take yet; false when some are still not saved.
    bool FlushSave();
    // Completes the sound recording the options asked for; false when it could not be written.
    bool FinishRecording();

private:
    void SetUpStore();

    RideOptions options_;
    std::shared_ptr<const scenes::SceneContent> content_;
    Log storeLog_;  // outlives the store that writes to it
    SqliteStore* save_ = nullptr;  // the game's store, when the ride has a saved game
    std::unique_ptr<Game> game_;
    std::unique_ptr<Autopilot> autopilot_;
    std::unique_ptr<AudioRecording> recording_;
    RideReport start_;
    double topSpeed_ = 0;
    bool ghost_ = false;  // the record ride's ghost rode along
    double nextProgress_ = 10;
    uint64_t maxFrames_ = 0;
};

// The whole `--headless` ride: exit status 0 when it ran, 1 when content, the saved game or
// the report file failed.
int RunHeadlessRide(const RideOptions& options, std::ostream& out, std::ostream& err);

}  // namespace ls::app
