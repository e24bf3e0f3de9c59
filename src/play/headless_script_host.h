#pragma once
// The script's frontend without a window: keys drive the ride as the desktop's keyboard does
// (arrows or WASD steer, throttle and brake; Esc and P are the back key); no screenshots.
#include <array>
#include <cstdint>
#include <optional>

#include "play/ride_presses.h"
#include "play/script_player.h"

namespace ls::play {

class HeadlessScriptHost : public ScriptHost {
public:
    // The headless device's clock then runs with the game's real time from the wall-clock
    // time now, so what waits on the date (the daily chest) passes as the script waits.
    explicit HeadlessScriptHost(Game& game);

    Game& game() override { return game_; }
    void Frame(double dt, const std::function<void(Game&)>& input) override;
    void Key(ls::Key key, bool down) override;
    bool QuitRequested() override;
    bool Screenshot(const std::filesystem::path& file, std::string& error) override;
    bool OutrunsRealTime() const override { return true; }
    // Away, the ride pauses and the saved game is flushed as in the window; no frame runs
    // while the real seconds pass.
    bool Background(double seconds, std::string& error) override;
    bool LoseContext(std::string& error) override;
    // The headless phone's accelerometer reads this tilt before every frame from now on.
    void Tilt(float x) override { tilt_ = x; }

  private:
    void DriveRide();

    Game& game_;
    int64_t startTicks_ = 0;  // the device's date at the game's real time 0
    RidePresses presses_;
    std::optional<float> tilt_;
};

}  // namespace ls::play
