#include "scenes/menu_widgets.h"

#include "core/game.h"
#include "scenes/build_util.h"

namespace ls::scenes::menu {

SceneObject* Cell(Game& game, SceneObject* parent, const std::string& name, Vec2 min, Vec2 max) {
    SceneObject* o = game.CreateObject(name, parent);
    o->AddComponent<UiRect>([&](UiRect& r) {
        r.anchorMin = min;
        r.anchorMax = max;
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
    if (!caption.empty()) AddLabel(UiFill(game, o, "Caption", 6), caption, fontSize, kWhite, TextAlign::Center, true);
    return o->AddComponent<Button>([&](Button& b) {
        if (onClick) b.AddListener(std::move(onClick));
    });
}

SceneObject* FullPanel(Game& game, SceneObject* parent, const std::string& name, const std::string& title,
                       bool hidden) {
    SceneObject* panel = UiFill(game, parent, name);
    AddImage(panel, kBackdrop);
    CellText(game, panel, "Title", {0.2f, 0.75f}, {0.8f, 0.86f}, title, 44, kWhite, TextAlign::Center, true);
    if (hidden) panel->SetActive(false);
    return panel;
}

SceneObject* Dialog(Game& game, SceneObject* parent, const std::string& name, const std::string& title, Vec2 size,
                    SceneObject** boxOut) {
    SceneObject* panel = UiFill(game, parent, name);
    AddImage(panel, {0, 0, 0, 0.6f});
    const Vec2 min = (Vec2{1, 1} - size) * 0.5f;
    SceneObject* box = Cell(game, panel, "Box", min, min + size);
    AddImage(box, {kPanel.r, kPanel.g, kPanel.b, 1}, "rounded");
    CellText(game, box, "Title", {0.05f, 0.8f}, {0.95f, 0.97f}, title, 40, kWhite, TextAlign::Center, true);
    if (boxOut) *boxOut = box;
    panel->SetActive(false);
    return panel;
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
    SceneObject* lock = UiBox(game, entry, "Lock", {1, 1}, {-26, -26}, {40, 40});
    AddImage(lock, kWhite, "lock");
    lock->SetActive(false);
    return lock;
}

}  // namespace ls::scenes::menu
