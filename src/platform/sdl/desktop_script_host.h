#pragma once
// The script's frontend in the window: keys go through SDL's event queue as a keyboard's
// would, frames are drawn, and screenshots come from the drawn frame.
#include <functional>

#include "play/script_player.h"

namespace ls::desktop {

class DesktopApp;

class DesktopScriptHost : public play::ScriptHost {
  public:
    explicit DesktopScriptHost(DesktopApp& app) : app_(app) {}

    Game& game() override;
    void Frame(double dt, const std::function<void(Game&)>& input) override;
    void Key(ls::Key key, bool down) override;
    bool QuitRequested() override;
    bool Screenshot(const std::filesystem::path& file, std::string& error) override;
    // SDL's own application events through its queue, as a phone sends them; the app runs no
    // frame while the real seconds pass.
    bool Background(double seconds, std::string& error) override;
    bool LoseContext(std::string& error) override;
    // A reading of the accelerometer through SDL's event queue, as the phone's sensor gives it.
    void Tilt(float x) override;

    // For the app's before-frame binding: the script's input of the frame being stepped.
    void BeforeFrame(Game& game);

  private:
    DesktopApp& app_;
    std::function<void(Game&)> input_;
};

}  // namespace ls::desktop
