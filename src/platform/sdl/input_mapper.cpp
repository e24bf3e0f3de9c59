/*
 * Gathers SDL events into pointers, keys and controllers, and passes them to the game once a
 * frame. HandleEvent works as events arrive: it presses buttons, drags sliders, fires clicks and
 * callbacks, and sums mouse motion. Update then publishes touches, axes and tilt and drives the
 * ride controls. A pointer lives from PointerDown until Update has reported its end, so quick taps
 * are not lost between frames.
 */
#include "platform/sdl/input_mapper.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "core/game.h"
#include "core/scene_object.h"

namespace ls::desktop {

namespace {
constexpr int64_t kMouse = -1;

// Scancodes name positions on the keyboard, so W, A, S and D stay together on other layouts. On
// false `key` is not set and must not be read.
bool MapKey(int scancode, Key& key) {
    switch (scancode) {
        case SDL_SCANCODE_LEFT:
            key = Key::Left;
            return true;
        case SDL_SCANCODE_RIGHT:
            key = Key::Right;
            return true;
        case SDL_SCANCODE_UP:
            key = Key::Up;
            return true;
        case SDL_SCANCODE_DOWN:
            key = Key::Down;
            return true;
        case SDL_SCANCODE_A:
            key = Key::A;
            return true;
        case SDL_SCANCODE_D:
            key = Key::D;
            return true;
        case SDL_SCANCODE_W:
            key = Key::W;
            return true;
        case SDL_SCANCODE_S:
            key = Key::S;
            return true;
        case SDL_SCANCODE_G:
            key = Key::G;
            return true;
        case SDL_SCANCODE_P:
            key = Key::P;
            return true;
        case SDL_SCANCODE_ESCAPE:
            key = Key::Escape;
            return true;
        case SDL_SCANCODE_SPACE:
            key = Key::Space;
            return true;
        case SDL_SCANCODE_RETURN:
            key = Key::Return;
            return true;
        case SDL_SCANCODE_F11:
            key = Key::F11;
            return true;
        default:
            return false;
    }
}

void SlideTo(Slider& slider, const PixelRect& r, float x) {
    // The knob's centre travels between half a knob in from either end (see the renderer).
    const float knob = r.size().y * 0.9f;
    // A track from 0 to 200 that is 20 high has a knob of 18, so its centre runs from 9 to 191 and
    // x = 100 gives the middle value. A track too narrow for its knob gives the minimum.
    const float left = r.min.x + knob * 0.5f, right = r.max.x - knob * 0.5f;
    const float t = right > left ? std::clamp((x - left) / (right - left), 0.0f, 1.0f) : 0;
    slider.SetValue(slider.minValue + (slider.maxValue - slider.minValue) * t);
}
}  // namespace

InputMapper::~InputMapper() {
    for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
}

// Skips ended pointers that still wait for Update, so a second press within the same frame gets an
// entry of its own. The result points into the vector and does not survive an insertion or
// removal.
InputMapper::Pointer* InputMapper::FindPointer(int64_t id) {
    for (Pointer& p : pointers_)
        if (p.id == id && !p.ended) return &p;
    return nullptr;
}

void InputMapper::PointerDown(Game& game, int64_t id, Vec2 p, Vec2 pixels) {
    if (FindPointer(id)) return;
    Pointer ptr;
    ptr.id = id;
    // Touch ids as the game sees them: the mouse is 0, fingers take the lowest free number.
    if (id == kMouse) {
        ptr.fingerId = 0;
    } else {
        int n = 1;
        // Ended pointers still in the list keep their number until the game has been told. With 1
        // and 3 taken, a new finger gets 2.
        while (std::any_of(pointers_.begin(), pointers_.end(),
                           [&](const Pointer& q) { return q.fingerId == n; }))
            ++n;
        ptr.fingerId = n;
    }
    ptr.position = ptr.reported = p;
    // Buttons are tried before sliders, so a button wins where both are hit. A slider jumps to the
    // press at once.
    if (Button* b = HitTestButton(game, p, pixels)) {
        b->pressed = true;
        ptr.button = b;
    } else if (Slider* s = HitTestSlider(game, p, pixels, &ptr.sliderRect)) {
        ptr.slider = s;
        SlideTo(*s, ptr.sliderRect, p.x);
    }
    pointers_.push_back(ptr);
}

void InputMapper::PointerMove(Game& game, int64_t id, Vec2 p, Vec2 pixels) {
    Pointer* ptr = FindPointer(id);
    if (!ptr) return;
    ptr->position = p;
    // The drag uses the rectangle stored at the press, so it goes on when the pointer leaves the
    // slider, and SlideTo clamps the value.
    if (Slider* s = ptr->slider.get()) SlideTo(*s, ptr->sliderRect, p.x);
    // A finger that slides off a button lets it go (and will not click it when lifted), as a
    // phone's buttons do; off the window it is off every button. The mouse keeps what it pressed
    // until it is let go, as a desktop's buttons do.
    if (Button* held = ptr->button.get();
        held && id != kMouse && HitTestButton(game, p, pixels) != held) {
        Release(held, ptr);
        ptr->button = nullptr;
    }
}

void InputMapper::Release(Button* button, const Pointer* except) {
    if (!button) return;
    // The button stays down while another live pointer holds it: with two fingers on it, lifting
    // one changes nothing. `except` is the pointer letting go, which may still name the button.
    for (const Pointer& q : pointers_)
        if (&q != except && !q.ended && q.button.get() == button) return;
    button->pressed = false;
}

void InputMapper::PointerUp(Game& game, int64_t id, Vec2 p, Vec2 pixels) {
    Pointer* ptr = FindPointer(id);
    if (!ptr) return;
    ptr->position = p;
    ptr->ended = true;
    // Remembered before the pointer's button is cleared, because the click test at the end needs
    // it.
    Button* held = ptr->button.get();
    Release(held, ptr);
    ptr->button = nullptr;
    ptr->slider = nullptr;
    // A click is a press and a release over the same button.
    if (held && HitTestButton(game, p, pixels) == held) held->Click();
}

void InputMapper::KeyEvent(Game& game, int scancode, bool down, bool repeat) {
    Key key;
    if (!MapKey(scancode, key)) return;
    // Held-down repeats are dropped, so holding Escape or P asks for a pause once.
    if (repeat) return;
    game.input().SetKey(key, down);
    if (!down) return;
    if ((key == Key::Escape || key == Key::P) && onPause) onPause();
    if (key == Key::F11 && onToggleFullscreen) onToggleFullscreen();
}

void InputMapper::HandleEvent(const SDL_Event& e, Game& game, Vec2 pixels, Vec2 windowToPixels) {
    // SDL counts window units from the top, the game pixels from the bottom. At two pixels per
    // unit and a height of 1440, y = 100 becomes 1240.
    auto mousePixel = [&](int x, int y) {
        return Vec2{float(x) * windowToPixels.x, pixels.y - float(y) * windowToPixels.y};
    };
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            KeyEvent(game, e.key.keysym.scancode, e.type == SDL_KEYDOWN, e.key.repeat != 0);
            break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL also sends mouse events made from touches; without this test a finger would
            // press twice, as itself and as the mouse.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                PointerDown(game, kMouse, mousePixel(e.button.x, e.button.y), pixels);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                PointerUp(game, kMouse, mousePixel(e.button.x, e.button.y), pixels);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            mouseDelta_ += Vec2{float(e.motion.xrel), float(-e.motion.yrel)};
            PointerMove(game, kMouse, mousePixel(e.motion.x, e.motion.y), pixels);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // Finger positions come as fractions of the window with y downwards, so they are
            // scaled by the picture's size and not by windowToPixels.
            const Vec2 p{e.tfinger.x * pixels.x, (1 - e.tfinger.y) * pixels.y};
            const auto id = int64_t(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) PointerDown(game, id, p, pixels);
            if (e.type == SDL_FINGERMOTION) PointerMove(game, id, p, pixels);
            if (e.type == SDL_FINGERUP) PointerUp(game, id, p, pixels);
            break;
        }
        case SDL_SENSORUPDATE:
            accelerometer_.HandleEvent(e);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which))
                controllers_.push_back(c);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            std::erase_if(controllers_, [&](SDL_GameController* c) {
                // For a removal `which` is the instance id, whereas for an added device it is the
                // index to open, so the two cannot be compared directly.
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) != e.cdevice.which)
                    return false;
                SDL_GameControllerClose(c);
                return true;
            });
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START && onPause) onPause();
            break;
        default:
            break;
    }
}

float InputMapper::ControllerAxis(int axis) const {
    // The strongest reading of any controller, -1..1 (triggers 0..1).
    float best = 0;
    for (SDL_GameController* c : controllers_) {
        const float v =
            float(SDL_GameControllerGetAxis(c, SDL_GameControllerAxis(axis))) / 32767.0f;
        // The sign is kept: readings of -0.8 and 0.5 give -0.8. The clamp is for the lowest raw
        // value, -32768, which lies just beyond -1.
        if (std::abs(v) > std::abs(best)) best = std::clamp(v, -1.0f, 1.0f);
    }
    return best;
}

void InputMapper::Update(Game& game, float realDelta, RideControls* controls) {
    InputState& in = game.input();

    // Touches, as the game reads them this frame.
    in.ClearTouches();
    for (Pointer& p : pointers_) {
        Touch t;
        t.fingerId = p.fingerId;
        t.position = p.position;
        t.deltaPosition = p.position - p.reported;
        // Began is tested first, so a tap that starts and ends between two updates is reported as
        // Began now and as Ended next time.
        if (p.began) {
            t.phase = TouchPhase::Began;
            p.began = false;
        } else if (p.ended) {
            t.phase = TouchPhase::Ended;
            // Only marked here and erased after the loop, so that the list does not change while
            // it is being walked.
            p.id = INT64_MIN;  // reported: drop below
        } else {
            t.phase = t.deltaPosition != Vec2(0) ? TouchPhase::Moved : TouchPhase::Stationary;
        }
        p.reported = p.position;
        in.AddTouch(t);
    }
    std::erase_if(pointers_, [](const Pointer& p) { return p.id == INT64_MIN; });

    // Keys and the first controller's stick and triggers.
    const float stickX = ControllerAxis(SDL_CONTROLLER_AXIS_LEFTX);
    // SDL's stick is positive downwards; negated, pushing up gives a positive value.
    const float stickY = -ControllerAxis(SDL_CONTROLLER_AXIS_LEFTY);
    const float rightTrigger = ControllerAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    const float leftTrigger = ControllerAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    // Opposite keys cancel to 0, and only then does the stick count, once it is out of its dead
    // zone.
    float steer = float(in.GetKey(Key::Right) || in.GetKey(Key::D)) -
                  float(in.GetKey(Key::Left) || in.GetKey(Key::A));
    if (steer == 0 && std::abs(stickX) > kStickDeadZone) steer = stickX;
    const bool throttle = in.GetKey(Key::W) || in.GetKey(Key::Up) || rightTrigger > kTriggerOn;
    const bool brake = in.GetKey(Key::S) || in.GetKey(Key::Down) || leftTrigger > kTriggerOn;

    float vertical = float(throttle) - float(brake);
    // The stick's vertical reading reaches only this axis. The ride controls below get `throttle`
    // and `brake`, which come from keys and triggers.
    if (vertical == 0 && std::abs(stickY) > kStickDeadZone) vertical = stickY;
    in.SetAxis("Horizontal", steer);
    in.SetAxis("Vertical", vertical);
    // Pointer axes in the usual sensitivity of a tenth of a pixel.
    in.SetAxis("Mouse X", mouseDelta_.x * 0.1f);
    in.SetAxis("Mouse Y", mouseDelta_.y * 0.1f);
    mouseDelta_ = {0, 0};

    if (const std::optional<Vec3>& reading = accelerometer_.reading()) {
        // A phone's accelerometer (or the scripted tilt) has spoken: it alone tilts.
        in.SetAcceleration(*reading);
        tilt_ = reading->x;
    } else {
        // The same steering tilts an emulated phone held in landscape (gravity along -y).
        const float target = steer * kMaxTilt;
        // Moves towards the target by at most one step and lands on it without overshooting: from
        // 0.25 to 0.5 in steps of 0.125 takes two updates.
        const float step = kTiltRate * realDelta;
        tilt_ =
            std::abs(target - tilt_) <= step ? target : tilt_ + std::copysign(step, target - tilt_);
        in.SetAcceleration(TiltedAcceleration(tilt_));
    }

    presses_.Drive(controls, steer, throttle, brake);
}

// Lets go of everything without clicking any button. The pointers are only marked as ended, so
// later updates still report their end to the game, and a real release arriving afterwards finds
// no live pointer and does nothing.
void InputMapper::ReleaseAll(Game& game, RideControls* controls) {
    InputState& in = game.input();
    for (int k = 0; k < int(Key::Count); ++k) in.SetKey(Key(k), false);
    for (Pointer& p : pointers_) {
        if (Button* b = p.button.get()) b->pressed = false;
        p.button = nullptr;
        p.slider = nullptr;
        p.ended = true;
    }
    presses_.LetGo(controls);
}

bool InputMapper::Rumble(float strength, int milliseconds) {
    bool any = false;
    const auto level = Uint16(std::clamp(strength, 0.0f, 1.0f) * 0xFFFF);
    for (SDL_GameController* c : controllers_)
        any |= SDL_GameControllerRumble(c, level, level, Uint32(milliseconds)) == 0;
    return any;
}

}  // namespace ls::desktop
