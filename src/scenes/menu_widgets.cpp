/*
 * Builds the menu's objects: rectangles, text, buttons, full-screen panels, dialogs and list
 * markers. Cell makes the anchored rectangles, and other builders add images and labels to them or
 * adjust their offsets. Dialogs, highlights and lock markers come back inactive, as does a full
 * panel unless `hidden` is false, so the caller has to activate them. Room for the banner comes
 * from pixel offsets, set once for a dialog's box and through an OrientationLayout for a panel's
 * title.
 */
#include "scenes/menu_widgets.h"

#include "core/game.h"
#include "scenes/build_util.h"
#include "scenes/orientation_layout.h"

namespace ls::scenes::menu {

SceneObject* Cell(Game& game, SceneObject* parent, const std::string& name, Vec2 min, Vec2 max) {
    SceneObject* o = game.CreateObject(name, parent);
    o->AddComponent<UiRect>([&](UiRect& r) {
        r.anchorMin = min;
        r.anchorMax = max;
        // Zero offsets put the edges exactly on the anchors, so the cell resizes with its parent;
        // Highlight and KeepBelowBanner overwrite them afterwards.
        r.offsetMin = r.offsetMax = {0, 0};
    });
    return o;
}

Label* CellText(Game& game, SceneObject* parent, const std::string& name, Vec2 min, Vec2 max,
                const std::string& text, float fontSize, Color color, TextAlign align, bool bold) {
    return AddLabel(Cell(game, parent, name, min, max), text, fontSize, color, align, bold);
}

Button* CellButton(Game& game, SceneObject* parent, const std::string& name, Vec2 min, Vec2 max,
                   const std::string& caption, float fontSize, Color tint, std::function<void()> onClick) {
    SceneObject* o = Cell(game, parent, name, min, max);
    AddImage(o, tint, "rounded");
    // An empty caption makes no Caption child at all, so code that looks for one later must pass
    // some text here.
    if (!caption.empty()) AddLabel(UiFill(game, o, "Caption", 6), caption, fontSize, kWhite, TextAlign::Center, true);
    return o->AddComponent<Button>([&](Button& b) {
        if (onClick) b.AddListener(std::move(onClick));
    });
}

SceneObject* FullPanel(Game& game, SceneObject* parent, const std::string& name, const std::string& title,
                       bool hidden) {
    SceneObject* panel = UiFill(game, parent, name);
    AddImage(panel, kBackdrop);
    SceneObject* caption = Cell(game, panel, "Title", {0.2f, 0.75f}, {0.8f, 0.86f});
    AddLabel(caption, title, 44, kWhite, TextAlign::Center, true);
    // A tall screen has the banner and then the coins along its top: the title goes below them.
    PlaceByOrientation(caption, {0.2f, 0.75f}, {0.8f, 0.86f}, {0.1f, 1}, {0.9f, 1});
    // Both portrait anchors sit at y = 1, so these offsets alone give the title its height: it
    // runs from 115 + 95 = 210 to 290 pixels below the top.
    if (auto* layout = caption->GetComponent<OrientationLayout>()) {
        layout->portraitOffsetMin = {0, -kBannerClearance - kTopRowDepth - 80};
        layout->portraitOffsetMax = {0, -kBannerClearance - kTopRowDepth};
    }
    if (hidden) panel->SetActive(false);
    return panel;
}

SceneObject* Dialog(Game& game, SceneObject* parent, const std::string& name, const std::string& title, Vec2 size,
                    SceneObject** boxOut) {
    SceneObject* panel = UiFill(game, parent, name);
    AddImage(panel, {0, 0, 0, 0.6f});
    // Half of what the size leaves over goes on each side: a size of {0.6, 0.5} gives min {0.2,
    // 0.25} and max {0.8, 0.75}. KeepBelowBanner then lowers the bottom edge by 28.75 pixels and
    // the top by 86.25.
    const Vec2 min = (Vec2{1, 1} - size) * 0.5f;
    SceneObject* box = Cell(game, panel, "Box", min, min + size);
    KeepBelowBanner(box);
    AddImage(box, {kPanel.r, kPanel.g, kPanel.b, 1}, "rounded");
    CellText(game, box, "Title", {0.05f, 0.8f}, {0.95f, 0.97f}, title, 40, kWhite, TextAlign::Center, true);
    if (boxOut) *boxOut = box;
    panel->SetActive(false);
    return panel;
}

// Reads the anchors once, so call it after they are final. It replaces both y offsets and leaves x
// alone.
void KeepBelowBanner(SceneObject* object) {
    UiRect* rect = object->GetComponent<UiRect>();
    rect->offsetMin.y = BelowBannerOffset(rect->anchorMin.y);
    rect->offsetMax.y = BelowBannerOffset(rect->anchorMax.y);
}

SceneObject* Highlight(Game& game, SceneObject* parent, Vec2 min, Vec2 max) {
    SceneObject* frame = Cell(game, parent, "Selected", min, max);
    frame->GetComponent<UiRect>()->offsetMin = {-7, -7};
    frame->GetComponent<UiRect>()->offsetMax = {7, 7};
    AddImage(frame, kGold, "rounded");
    frame->SetActive(false);
    return frame;
}

SceneObject* LockMarker(Game& game, SceneObject* entry) {
    constexpr float kSide = 40;
    // The centre lies 50 - 4 - 20 = 26 pixels in from both edges, so the 40 pixel marker covers 6
    // to 46 and stays 4 short of kLockCorner.
    const float centre = kLockCorner - 4 - kSide / 2;
    SceneObject* lock = UiBox(game, entry, "Lock", {1, 1}, {-centre, -centre}, {kSide, kSide});
    AddImage(lock, kWhite, "lock");
    lock->SetActive(false);
    return lock;
}

}  // namespace ls::scenes::menu
