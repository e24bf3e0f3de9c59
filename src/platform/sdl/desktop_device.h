#pragma once
// Device services of the desktop: the window's size, vibration as a camera jolt (and a
// controller rumble), links opened by SDL without a shell, and quitting the loop.
#include <functional>
#include <string>
#include <vector>

#include "core/device.h"

struct SDL_Window;

namespace ls {
class Game;
}

namespace ls::desktop {

class InputMapper;

class DesktopDevice : public DeviceServices {
  public:
    static constexpr float kJoltSeconds = 0.25f;

    // The app connects these once they exist; until then the defaults answer.
    void Connect(SDL_Window* window, Game* game, InputMapper* input);

    int screenWidth() const override;
    int screenHeight() const override;
    float dpi() const override;
    ScreenInsets safeInsets() const override { return safeArea; }
    Platform platform() const override { return Platform::Desktop; }
    Reachability reachability() const override { return offline ? Reachability::NotReachable : Reachability::ViaLocalArea; }
    void Vibrate() override;
    bool OpenURL(std::string_view url) override;
    void Quit() override { quitRequested_ = true; }
    int64_t NowTicks() const override { return LocalTicksNow(); }

    bool quitRequested() const { return quitRequested_; }
    // Replaces SDL's opener (tests record instead of launching a browser).
    std::function<bool(const std::string&)> urlOpener;
    std::vector<std::string> openedUrls;
    bool offline = false;  // plays a device without network (--ads offline)
    ScreenInsets safeArea;  // a cut-out the window plays (--safe-area), in framebuffer pixels

  private:
    SDL_Window* window_ = nullptr;
    Game* game_ = nullptr;
    InputMapper* input_ = nullptr;
    bool quitRequested_ = false;
};

}  // namespace ls::desktop
