#pragma once
// Where every shown UI element lands on a window of a given size, in drawing order,
// and which button or slider a pointer is over.
#include <vector>

#include "core/device.h"
#include "core/math.h"
#include "core/ui.h"

namespace ls {
class Game;
class SceneObject;
}  // namespace ls

namespace ls::desktop {

struct PixelRect {
    Vec2 min{0, 0}, max{0, 0};  // window pixels, origin bottom-left
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    bool Contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

struct UiElement {
    SceneObject* object = nullptr;
    PixelRect rect;
    float scale = 1;  // window pixels per reference pixel of its canvas
    int canvasIndex = 0;
};

// Window pixels per reference pixel: the geometric mean of the width and height ratios,
// so a canvas keeps its proportions on wide and tall windows alike; with `fitInside`, the
// smaller of the two, so the whole reference layout fits the window.
float CanvasScale(Vec2 referenceResolution, Vec2 windowSize, bool fitInside = false);

// The window inside the screen's insets (pixels, origin bottom-left).
PixelRect SafeRect(const ScreenInsets& insets, Vec2 windowSize);

// Every shown object under every shown canvas (lowest sort order first, then creation
// order), parents before children, later siblings after earlier ones: drawing order.
// An object without a UiRect takes its parent's rectangle. Everything placed keeps inside the
// device's safe insets; what stretches over the whole screen (a shade, a full-screen panel)
// covers the insets too and lays its children out inside them.
void LayoutUi(const Game& game, Vec2 windowSize, std::vector<UiElement>& out);

// The topmost element under a pixel that takes pointers (a button, a slider, or an image,
// which blocks what lies beneath), resolved to the button it belongs to, if clickable.
Button* HitTestButton(Game& game, Vec2 pixel, Vec2 windowSize);
// The same walk for sliders; `rect` gets the slider's rectangle.
Slider* HitTestSlider(Game& game, Vec2 pixel, Vec2 windowSize, PixelRect* rect = nullptr);

// What a pointer hits in an already computed layout (index into `layout`, or -1).
int HitTest(const std::vector<UiElement>& layout, Vec2 pixel);
// The button an element belongs to: its own or its nearest ancestor's.
Button* OwningButton(const SceneObject& object);

}  // namespace ls::desktop
