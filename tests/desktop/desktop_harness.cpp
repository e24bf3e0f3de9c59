/*
 * Drives a desktop app for tests by pushing synthetic SDL events and stepping frames by hand. The
 * constructor makes sure of the display and then opens the app; input helpers only queue events,
 * which take effect when a later frame is stepped. Pixel positions count from the bottom left
 * throughout, and are flipped here for SDL and for the screenshot's rows. The free functions at
 * the end build small scenes to render.
 */
#include "desktop/desktop_harness.h"

#include <cstdlib>

#include "core/scene_object.h"
#include "desktop/xvfb_display.h"
#include "platform/sdl/window.h"

namespace ls::test {

bool EnsureDisplay(std::string& error) {
    // One X server for the whole test program, stopped when the program ends.
    static XvfbDisplay display;
    // Declared before `started`, whose one-time initialiser writes to it; later calls hand out the
    // same result and message without another start.
    static std::string startError;
    static const bool started = display.Start(startError);
    error = startError;
    // Tests never reach for the machine's sound server unless they ask for a driver.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return started;
}

desktop::DesktopOptions DesktopHarness::QuietOptions() {
    desktop::DesktopOptions o;
    o.msaa = 0;
    o.audio = false;
    o.vsync = false;
    o.shadowMapSize = 1024;
    o.logToStderr = false;
    return o;
}

desktop::DesktopOptions DesktopHarness::SmallWindowOptions() {
    desktop::DesktopOptions o = QuietOptions();
    o.width = 480;
    o.height = 270;
    o.shadowMapSize = 0;
    return o;
}

DesktopHarness::DesktopHarness(desktop::DesktopOptions options) {
    ok_ = EnsureDisplay(error_);
    // Without a display `app_` stays null, so callers check ok() before using the app, its game or
    // its size.
    if (!ok_) return;
    app_ = std::make_unique<desktop::DesktopApp>(options);
    ok_ = app_->Open({}, error_);
}

DesktopHarness::~DesktopHarness() = default;

// Time moves by `dt` per frame, not by the clock: 8 frames of 0.25 give 2 s.
void DesktopHarness::Frames(int count, double dt) {
    for (int i = 0; i < count; ++i) app_->Step(dt);
}

desktop::Screenshot DesktopHarness::Capture() {
    desktop::Screenshot shot;
    // A capture is also a step, so the game moves on by 1/60 s.
    app_->Step(1.0 / 60.0, &shot);
    return shot;
}

void DesktopHarness::Mouse(bool down, Vec2 pixel) {
    const Vec2 scale = app_->window().pixelScale();
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = int(pixel.x / scale.x);
    // SDL counts window units from the top: at scale 2 and height 1080, pixel y 1000 becomes (1080
    // - 1000) / 2 = 40.
    e.button.y = int((size().y - pixel.y) / scale.y);
    SDL_PushEvent(&e);
}

void DesktopHarness::MouseMove(Vec2 pixel) {
    const Vec2 scale = app_->window().pixelScale();
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = int(pixel.x / scale.x);
    e.motion.y = int((size().y - pixel.y) / scale.y);
    SDL_PushEvent(&e);
}

void DesktopHarness::Click(Vec2 pixel) {
    Mouse(true, pixel);
    // The frame in between lets the game see the button held before it is released.
    Frames(1);
    Mouse(false, pixel);
    Frames(1);
}

void DesktopHarness::Key(SDL_Scancode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    // Only the scancode is filled in; the keycode stays 0.
    e.key.keysym.scancode = key;
    SDL_PushEvent(&e);
}

void DesktopHarness::WindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
}

Rgb PixelAt(const desktop::Screenshot& shot, int x, int y) {
    // Rows are stored top first, three bytes a pixel: in a 4 x 3 shot, (1, 0) is at ((3 - 1 - 0) *
    // 4 + 1) * 3 = 27. Both coordinates must lie inside the picture.
    const size_t i = (size_t(shot.height - 1 - y) * size_t(shot.width) + size_t(x)) * 3;
    return {shot.rgb[i], shot.rgb[i + 1], shot.rgb[i + 2]};
}

Camera* AddCamera(Game& game, Vec3 position, Vec3 euler) {
    SceneObject* o = game.CreateObject("Camera");
    o->transform().SetLocalPosition(position);
    o->transform().SetLocalEulerAngles(euler);
    return o->AddComponent<Camera>();
}

Light* AddSun(Game& game, Vec3 euler, float intensity) {
    SceneObject* o = game.CreateObject("Sun");
    o->transform().SetLocalEulerAngles(euler);
    return o->AddComponent<Light>([&](Light& l) { l.intensity = intensity; });
}

SceneObject* AddMesh(Game& game, PrimitiveMesh mesh, Vec3 position, Vec3 scale, Color color,
                     SceneObject* parent) {
    SceneObject* o = game.CreateObject("Mesh", parent);
    // Local values, so with a parent they are relative to it.
    o->transform().SetLocalPosition(position);
    o->transform().SetLocalScale(scale);
    o->AddComponent<MeshRenderer>([&](MeshRenderer& r) {
        r.mesh = mesh;
        r.color = color;
    });
    return o;
}

SceneObject* AddCanvas(Game& game) {
    SceneObject* o = game.CreateObject("Canvas");
    o->AddComponent<UiCanvas>();
    return o;
}

SceneObject* AddRect(Game& game, SceneObject* parent, Vec2 anchor, Vec2 position, Vec2 size,
                     const char* name) {
    SceneObject* o = game.CreateObject(name, parent);
    // The anchor is a fraction of the parent: {0.5, 0.9} with a zero position centres the element
    // at nine tenths of the height.
    o->AddComponent<UiRect>([&](UiRect& r) { r.Place(anchor, position, size); });
    return o;
}

}  // namespace ls::test
