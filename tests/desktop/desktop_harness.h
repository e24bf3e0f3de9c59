#pragma once
// A desktop app on a private X server, with helpers that press keys and buttons through
// SDL's event queue and read the pixels of a frame.
#include <SDL.h>

#include <memory>
#include <string>

#include "core/game.h"
#include "core/render_components.h"
#include "core/ui.h"
#include "platform/sdl/desktop_app.h"

namespace ls::test {

// Starts the test program's private X server on first use; false when there can be none.
bool EnsureDisplay(std::string& error);

class DesktopHarness {
  public:
    // Quick to render: no multisampling, no sound device, a smaller shadow map, no stderr.
    static desktop::DesktopOptions QuietOptions();
    // Quieter still, in a small window without shadows: for tests of events, not of pixels.
    static desktop::DesktopOptions SmallWindowOptions();

    explicit DesktopHarness(desktop::DesktopOptions options = QuietOptions());
    ~DesktopHarness();
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }

    desktop::DesktopApp& app() { return *app_; }
    Game& game() { return app_->game(); }
    Vec2 size() const { return app_->framebufferSize(); }

    void Frames(int count, double dt = 1.0 / 60.0);
    // Renders one frame and returns its pixels.
    desktop::Screenshot Capture();

    // Pointer and keys as SDL delivers them; pixels are framebuffer pixels, origin bottom-left.
    void Mouse(bool down, Vec2 pixel);
    void MouseMove(Vec2 pixel);
    void Click(Vec2 pixel);
    void Key(SDL_Scancode key, bool down);
    void WindowEvent(Uint8 event);

  private:
    bool ok_ = false;
    std::string error_;
    std::unique_ptr<desktop::DesktopApp> app_;
};

struct Rgb {
    int r = 0, g = 0, b = 0;
    int DistanceTo(Rgb o) const {
        return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b);
    }
};
// The pixel at (x, y) of a screenshot, y counted from the bottom as the game does.
Rgb PixelAt(const desktop::Screenshot& shot, int x, int y);

// Small scene pieces for the tests.
Camera* AddCamera(Game& game, Vec3 position, Vec3 euler = {0, 0, 0});
Light* AddSun(Game& game, Vec3 euler = {50, -30, 0}, float intensity = 1);
SceneObject* AddMesh(Game& game, PrimitiveMesh mesh, Vec3 position, Vec3 scale, Color color,
                     SceneObject* parent = nullptr);
SceneObject* AddCanvas(Game& game);
// A UI element centred at `position` from an anchor, in reference pixels.
SceneObject* AddRect(Game& game, SceneObject* parent, Vec2 anchor, Vec2 position, Vec2 size,
                     const char* name = "Rect");

}  // namespace ls::test
