/*
 * Creates an SDL window with an OpenGL ES 3.0 context, presents its frames and reports its size in
 * window units and in pixels. Open comes first: it makes the context current, then applies vsync
 * and fullscreen through the same setters callers use later. The window and context handles are
 * owned here and are null while closed, which the size queries and Swap allow for.
 */
#include "platform/sdl/window.h"

#include <GLES3/gl3.h>
#include <SDL.h>

namespace ls::desktop {

Window::~Window() { Close(); }

bool Window::Open(const WindowOptions& options, std::string& error) {
    Close();
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // Multisampling is done in an offscreen target (a window's own samples cannot be read back).
    {
        // SDL reads these when it creates the window and context, so they must be set before both.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
        if (!window_) {
            error = SDL_GetError();
            return false;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            error = SDL_GetError();
            // isOpen() looks only at window_, so a window without a context must not stay behind.
            SDL_DestroyWindow(window_);
            window_ = nullptr;
            return false;
        }
    }
    SDL_GL_MakeCurrent(window_, context_);
    SetVsync(options.vsync);
    if (options.fullscreen) SetFullscreen(true);
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    rendererName_ = std::string(renderer ? renderer : "?") + " (" + (version ? version : "?") + ")";
    return true;
}

void Window::Close() {
    // The context goes before its window; nulling both makes a repeated call, such as the
    // destructor's, harmless.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
}

void Window::SetFullscreen(bool on) {
    if (!window_) return;
    // Zero means success: after a refusal the flag keeps its old value, so ToggleFullscreen asks
    // for the same change again.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        fullscreen_ = on;
}

bool Window::RecreateContext(std::string& error) {
    if (!window_) {
        error = "no window";
        return false;
    }
    SDL_GL_MakeCurrent(window_, nullptr);
    if (context_) SDL_GL_DeleteContext(context_);
    context_ = SDL_GL_CreateContext(window_);
    // On failure the window stays open without a context, and a later call can try again.
    if (!context_) {
        error = SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // The swap interval belongs to the context, so the new one needs the remembered choice
    // applied.
    SetVsync(vsync_);
    return true;
}

void Window::SetVsync(bool on) {
    vsync_ = on;
    // Adaptive sync first, then plain; a driver without either just runs free.
    if (on && SDL_GL_SetSwapInterval(-1) == 0) return;
    SDL_GL_SetSwapInterval(on ? 1 : 0);
}

Vec2 Window::drawableSize() const {
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return {float(w), float(h)};
}

Vec2 Window::windowSize() const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return {float(w), float(h)};
}

Vec2 Window::pixelScale() const {
    const Vec2 win = windowSize();
    const Vec2 px = drawableSize();
    // A closed window measures 0 by 0, which must not become a divisor; 2560 pixels across 1280
    // units gives 2.
    if (win.x <= 0 || win.y <= 0) return {1, 1};
    return px / win;
}

void Window::Swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

}  // namespace ls::desktop
