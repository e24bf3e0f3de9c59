/*
 * Answers the game's device questions through SDL and carries out its vibration and link requests.
 * The window, game and input pointers stay null until Connect, so the methods test the ones they
 * use and otherwise answer with 1280 by 720 and 96 dpi. A vibration goes two ways, to the
 * controller through the input mapper and to the picture through a camera.
 */
#include "platform/sdl/desktop_device.h"

#include <SDL.h>

#include "core/game.h"
#include "core/render_components.h"
#include "platform/sdl/input_mapper.h"

namespace ls::desktop {

void DesktopDevice::Connect(SDL_Window* window, Game* game, InputMapper* input) {
    window_ = window;
    game_ = game;
    input_ = input;
}

int DesktopDevice::screenWidth() const {
    int w = 1280, h = 720;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int DesktopDevice::screenHeight() const {
    int w = 1280, h = 720;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

float DesktopDevice::dpi() const {
    float ddpi = 0;
    if (window_) {
        const int display = SDL_GetWindowDisplayIndex(window_);
        // A display that reports failure or zero leaves the 96 below as the answer.
        if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
            return ddpi;
    }
    return 96;
}

void DesktopDevice::Vibrate() {
    if (input_) input_->Rumble(0.6f, int(kJoltSeconds * 1000));
    if (!game_) return;
    for (Camera* c : game_->Shown<Camera>())
        if (c->enabled) {
            // Only the first enabled camera shown gets the jolt.
            c->jolt = kJoltSeconds;
            break;
        }
}

bool DesktopDevice::OpenURL(std::string_view url) {
    if (!IsOpenableUrl(url)) return false;
    const std::string text(url);
    // Recorded before opening, so a link whose opener fails is listed too; a refused one is not.
    openedUrls.push_back(text);
    if (urlOpener) return urlOpener(text);
    return SDL_OpenURL(text.c_str()) == 0;
}

}  // namespace ls::desktop
