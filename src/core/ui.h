#pragma once
// UI widget model: screen rectangles, labels, rich labels, 3D text, buttons, sliders
// and images. Frontends draw what is active; tests press buttons directly.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/component.h"
#include "core/math.h"
#include "core/picture.h"

namespace ls {

// Root of a screen-space UI tree: positions are in a reference resolution scaled to the screen.
class UiCanvas : public Component {
public:
    LS_COMPONENT(UiCanvas)
    static constexpr ShownKind kShownKind = ShownKind::UiCanvas;
    ShownKind shownKind() const override { return kShownKind; }
    Vec2 referenceResolution{1280, 720};
    int sortOrder = 0;
    // Scale by the smaller of the width and height ratios instead of their mean: a layout that
    // fits the reference without overlaps then fits every shape of screen, wide or tall.
    bool fitInside = false;
};

// A rectangle relative to its parent's: anchors in 0..1 of the parent, offsets in
// reference pixels from the anchored corners (origin bottom-left).
class UiRect : public Component {
public:
    LS_COMPONENT(UiRect)
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    Vec2 offsetMin{-50, -15}, offsetMax{50, 15};
    // The point, in 0..1 of the rectangle, that an image turned about z (its object's local
    // rotation, as a speed needle is) turns around.
    Vec2 pivot{0.5f, 0.5f};
    // Centred rectangle of a size at an anchor point, offset by `position`.
    void Place(Vec2 anchor, Vec2 position, Vec2 size);
    // Stretched across the parent, inset by `margin` on every side.
    void Fill(float margin = 0);
};

enum class TextAlign { Left, Center, Right };

class Label : public Component {
public:
    LS_COMPONENT(Label)
    std::string text;
    Color color{1, 1, 1, 1};
    float fontSize = 28;  // reference pixels
    bool bold = false;
    bool richText = false;  // <color=#rrggbb>, <b>, <size=n> tags
    TextAlign align = TextAlign::Center;
};

// A run of rich text with one style.
struct TextSpan {
    std::string text;
    Color color;
    bool bold;
    float size;
};
// Splits rich text into styled runs; unknown or broken tags are kept as text.
std::vector<TextSpan> ParseRichText(const std::string& text, Color color, bool bold, float size);

// Text placed in the world, facing the camera (speed on the bike, score popups).
class Text3D : public Component {
public:
    LS_COMPONENT(Text3D)
    static constexpr ShownKind kShownKind = ShownKind::Text3D;
    ShownKind shownKind() const override { return kShownKind; }
    std::string text;
    Color color{1, 1, 1, 1};
    float characterSize = 0.5f;  // metres per line
};

class Button : public Component {
public:
    LS_COMPONENT(Button)
    bool interactable = true;
    bool pressed = false;  // drawn pressed while a pointer holds it
    Color normalColor{1, 1, 1, 1}, pressedColor{0.75f, 0.75f, 0.75f, 1},
        disabledColor{0.5f, 0.5f, 0.5f, 0.6f};
    void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    // A tap: calls the listeners if the button is clickable and shown. Returns whether it fired.
    bool Click();
    size_t listenerCount() const { return listeners_.size(); }

private:
    std::vector<std::function<void()>> listeners_;
};

class Slider : public Component {
public:
    LS_COMPONENT(Slider)
    float minValue = 0, maxValue = 1;
    float value() const { return value_; }
    // Clamps to the range and tells the listeners when it changed.
    void SetValue(float v);
    std::function<void(float)> onValueChanged;

private:
    float value_ = 0;
};

enum class FillMethod { None, Horizontal, Radial };

class Image : public Component {
public:
    LS_COMPONENT(Image)
    std::shared_ptr<const Picture> picture;  // none: a plain tinted rectangle
    std::string pictureName;                 // a built-in picture of the frontend ("arrow", "coin")
    Color tint{1, 1, 1, 1};
    float fillAmount = 1;  // 0..1 of the fill method
    FillMethod fill = FillMethod::None;
    // Keeps the picture's shape: the image takes the largest rectangle of the picture's aspect
    // (a built-in picture is square) centred in its place, and its children lie in that.
    bool preserveAspect = false;
};

}  // namespace ls
