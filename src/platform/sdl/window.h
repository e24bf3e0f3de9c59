#pragma once
// The game window with its OpenGL ES 3.0 context.
#include <string>

#include "core/math.h"

struct SDL_Window;

namespace ls::desktop {

struct WindowOptions {
    std::string title = "Lanesplit";
    int width = 1280, height = 720;  // window size in screen units
    bool fullscreen = false;
    bool vsync = true;
};

class Window {
  public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Needs SDL's video subsystem; on failure `error` says why.
    bool Open(const WindowOptions& options, std::string& error);
    void Close();
    bool isOpen() const { return window_ != nullptr; }

    void SetFullscreen(bool on);
    void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
    bool fullscreen() const { return fullscreen_; }
    void SetVsync(bool on);
    // Throws the GL context away and makes a fresh one, as a phone may while the game is in
    // the background: every GL object made before is gone. False with `error` when no new
    // context can be made.
    bool RecreateContext(std::string& error);

    // Size of the GL framebuffer in pixels (larger than the window on high-dpi screens).
    Vec2 drawableSize() const;
    // Size in the units of mouse events.
    Vec2 windowSize() const;
    // Window units to framebuffer pixels.
    Vec2 pixelScale() const;
    void Swap();
    SDL_Window* sdl() const { return window_; }
    const std::string& rendererName() const { return rendererName_; }

  private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    bool vsync_ = true;
    std::string rendererName_;
};

}  // namespace ls::desktop
