#include "platform/sdl/ui_layout.h"

#include "platform/sdl/stable_sort_by_key.h"

#include <algorithm>
#include <cmath>

#include "core/game.h"
#include "core/scene_object.h"

namespace ls::desktop {

float CanvasScale(Vec2 reference, Vec2 window, bool fitInside) {
    if (reference.x <= 0 || reference.y <= 0 || window.x <= 0 || window.y <= 0) return 1;
    const Vec2 ratio = window / reference;
    return fitInside ? std::min(ratio.x, ratio.y) : std::sqrt(ratio.x * ratio.y);
}

PixelRect SafeRect(const ScreenInsets& in, Vec2 windowSize) {
    PixelRect r{
        {float(std::max(0, in.left)), float(std::max(0, in.bottom))},
        {windowSize.x - float(std::max(0, in.right)), windowSize.y - float(std::max(0, in.top))}};
    // Insets that leave nothing are not insets a screen can have: the whole window then.
    if (r.max.x - r.min.x < 1 || r.max.y - r.min.y < 1) return {{0, 0}, windowSize};
    return r;
}

namespace {
PixelRect Place(const UiRect& r, const PixelRect& parent, float scale) {
    const Vec2 size = parent.size();
    PixelRect out;
    out.min = parent.min + r.anchorMin * size + r.offsetMin * scale;
    out.max = parent.min + r.anchorMax * size + r.offsetMax * scale;
    return out;
}

// The object's own scale shrinks or grows its rectangle about the centre, with its text and
// children (the countdown label shrinks to nothing this way).
PixelRect ScaleAboutCentre(const PixelRect& r, Vec2 factor) {
    const Vec2 centre = r.center();
    const Vec2 half = r.size() * 0.5f * factor;
    return {centre - half, centre + half};
}

// The largest rectangle of an image's aspect centred in `r`, for an image that keeps it.
PixelRect KeepAspect(const SceneObject& object, const PixelRect& r) {
    const Image* image = object.GetComponent<Image>();
    if (!image || !image->preserveAspect) return r;
    float aspect = 1;  // built-in pictures are square
    if (image->picture && image->picture->width > 0 && image->picture->height > 0)
        aspect =
            static_cast<float>(image->picture->width) / static_cast<float>(image->picture->height);
    const Vec2 size = r.size();
    if (size.x <= 0 || size.y <= 0) return r;
    const Vec2 fitted =
        size.x / size.y > aspect ? Vec2{size.y * aspect, size.y} : Vec2{size.x, size.x / aspect};
    const Vec2 centre = r.center();
    return {centre - fitted * 0.5f, centre + fitted * 0.5f};
}

// Where an element's children are laid out: `safe` keeps clear of the screen's cut-outs;
// `full` is the whole rectangle a backdrop stretched over its parent may cover.
struct Frame {
    PixelRect safe, full;
};

bool StretchesOverParent(const UiRect* r) {
    return !r || (r->anchorMin == Vec2{0, 0} && r->anchorMax == Vec2{1, 1} &&
                  r->offsetMin == Vec2{0, 0} && r->offsetMax == Vec2{0, 0});
}

void Walk(SceneObject& object, const Frame& parent, float scale, int canvas,
          std::vector<UiElement>& out) {
    if (!object.activeInHierarchy()) return;
    const Vec2 factor{std::abs(object.transform().localScale().x),
                      std::abs(object.transform().localScale().y)};
    if (factor.x < 1e-4f || factor.y < 1e-4f) return;  // shrunk to nothing: not drawn, not hit
    const UiRect* rect = object.GetComponent<UiRect>();
    // A shade or a panel stretched over the whole screen covers the cut-outs too, and lays
    // its own content out clear of them; anything placed keeps inside the safe rectangle.
    const Image* image = object.GetComponent<Image>();
    const bool backdrop = StretchesOverParent(rect) && factor == Vec2{1, 1} && !(image && image->preserveAspect);
    const PixelRect mine =
        backdrop ? parent.full
                 : KeepAspect(object,
                              ScaleAboutCentre(
                                  rect ? Place(*rect, parent.safe, scale) : parent.safe, factor));
    scale *= std::min(factor.x, factor.y);
    out.push_back({&object, mine, scale, canvas});
    const Frame children = backdrop ? parent : Frame{mine, mine};
    for (SceneObject* child : object.children()) Walk(*child, children, scale, canvas, out);
}

bool TakesPointer(const SceneObject& o) {
    return o.GetComponent<Button>() || o.GetComponent<Slider>() || o.GetComponent<Image>();
}
}  // namespace

void LayoutUi(const Game& game, Vec2 windowSize, std::vector<UiElement>& out) {
    out.clear();
    static thread_local std::vector<UiCanvas*> canvases;
    canvases.clear();
    for (UiCanvas* c : game.Shown<UiCanvas>()) canvases.push_back(c);
    // A canvas inside another canvas's tree is drawn with that tree.
    std::erase_if(canvases, [](UiCanvas* c) {
        for (SceneObject* p = c->object().parent(); p; p = p->parent())
            if (p->GetComponent<UiCanvas>()) return true;
        return false;
    });
    // Stable: the standard stable sort takes a buffer from the heap every frame.
    StableSortByKey(canvases, [](const UiCanvas* c) { return c->sortOrder; });
    const PixelRect screen{{0, 0}, windowSize};
    const PixelRect safe = SafeRect(game.device().safeInsets(), windowSize);
    for (size_t i = 0; i < canvases.size(); ++i) {
        const float scale =
            CanvasScale(canvases[i]->referenceResolution, safe.size(), canvases[i]->fitInside);
        SceneObject& root = canvases[i]->object();
        out.push_back({&root, screen, scale, int(i)});
        for (SceneObject* child : root.children()) Walk(*child, {safe, screen}, scale, int(i), out);
    }
}

int HitTest(const std::vector<UiElement>& layout, Vec2 pixel) {
    for (int i = int(layout.size()) - 1; i >= 0; --i) {
        const UiElement& e = layout[size_t(i)];
        if (e.object->GetComponent<UiCanvas>()) continue;  // the screen itself
        if (!e.object->GetComponent<UiRect>()) continue;
        if (TakesPointer(*e.object) && e.rect.Contains(pixel)) return i;
    }
    return -1;
}

Button* OwningButton(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->parent())
        if (Button* b = o->GetComponent<Button>()) return b;
    return nullptr;
}

Button* HitTestButton(Game& game, Vec2 pixel, Vec2 windowSize) {
    std::vector<UiElement> layout;
    LayoutUi(game, windowSize, layout);
    const int hit = HitTest(layout, pixel);
    if (hit < 0) return nullptr;
    Button* b = OwningButton(*layout[size_t(hit)].object);
    return b && b->interactable ? b : nullptr;
}

Slider* HitTestSlider(Game& game, Vec2 pixel, Vec2 windowSize, PixelRect* rect) {
    std::vector<UiElement> layout;
    LayoutUi(game, windowSize, layout);
    const int hit = HitTest(layout, pixel);
    if (hit < 0) return nullptr;
    for (const SceneObject* o = layout[size_t(hit)].object; o; o = o->parent())
        if (Slider* s = o->GetComponent<Slider>()) {
            if (rect)
                for (const UiElement& e : layout)
                    if (e.object == o) *rect = e.rect;
            return s;
        }
    return nullptr;
}

}  // namespace ls::desktop
