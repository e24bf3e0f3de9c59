#pragma once
// Checks on where the UI lands on screens of every shape: the shapes the game is laid out for,
// what a player sees as one widget, how much two rectangles overlap, and the test banner's
// rectangle.
#include <algorithm>
#include <string_view>
#include <vector>

#include "ads/test_ad_views.h"
#include "core/device.h"
#include "core/game.h"
#include "core/render_components.h"
#include "core/scene_object.h"
#include "core/ui.h"
#include "platform/sdl/ui_layout.h"

namespace ls::test {

struct Screen {
    const char* name;
    Vec2 size;
};
inline constexpr Screen kScreens[] = {
    {"16:9", {1280, 720}}, {"4:3", {800, 600}}, {"21:9", {2560, 1080}}, {"9:16", {600, 900}}, {"9:16 phone", {1080, 1920}}};

// Turns the headless phone to `screen`, lets the layouts follow for a frame, and lays the UI out.
inline std::vector<desktop::UiElement> LayoutAt(Game& game, const Screen& screen) {
    auto& device = dynamic_cast<HeadlessDevice&>(game.device());
    device.width = static_cast<int>(screen.size.x);
    device.height = static_cast<int>(screen.size.y);
    game.Frame(1.0 / 60);
    std::vector<desktop::UiElement> layout;
    desktop::LayoutUi(game, screen.size, layout);
    return layout;
}

inline bool IsAncestor(const SceneObject* a, const SceneObject* b) {
    for (const SceneObject* p = b->parent(); p; p = p->parent())
        if (p == a) return true;
    return false;
}

// A widget is what a player sees as one thing: a box with a picture, a button or a text.
inline bool IsWidget(const desktop::UiElement& e, Vec2 screen) {
    if (e.object->GetComponent<UiCanvas>() || !e.object->GetComponent<UiRect>()) return false;
    const bool drawn = e.object->GetComponent<Image>() || e.object->GetComponent<Label>() ||
                       e.object->GetComponent<Button>();
    // Full-screen shades (the crash overlay, a panel's dimming) lie under everything by design.
    const bool fullScreen = e.rect.size().x >= screen.x - 1 && e.rect.size().y >= screen.y - 1;
    return drawn && !fullScreen;
}

// Whether a player sees anything of a widget: a clear image (a promotion banner waiting for its
// picture) with no text shows nothing.
inline bool IsSeen(const desktop::UiElement& e) {
    const Label* label = e.object->GetComponent<Label>();
    if (label && !label->text.empty()) return true;
    const Image* image = e.object->GetComponent<Image>();
    return image && image->tint.a > 0.01f;
}

inline float Overlap(const desktop::PixelRect& a, const desktop::PixelRect& b) {
    const Vec2 lo = glm::max(a.min, b.min), hi = glm::min(a.max, b.max);
    return std::max(0.0f, hi.x - lo.x) * std::max(0.0f, hi.y - lo.y);
}

// The shown element named `name` in a layout, or null.
inline const desktop::UiElement* FindShown(const std::vector<desktop::UiElement>& layout, std::string_view name) {
    for (const desktop::UiElement& e : layout)
        if (e.object->name() == name) return &e;
    return nullptr;
}

// The test banner's strip as laid out, or null while no banner shows.
inline const desktop::UiElement* ShownBanner(const std::vector<desktop::UiElement>& layout) {
    return FindShown(layout, TestAdViews::kBannerName);
}

}  // namespace ls::test
