/*
 * Builds scene objects in layers: Node places an object, Mesh adds a shape and size to it, and
 * Glow adds emission to that. The UI side works the same way, with MakeButton stacking a
 * background, an icon and a caption out of the box, fill, image and label helpers. Every helper
 * returns the object or component it made, so that calls can be nested and the result adjusted
 * afterwards.
 */
#include "scenes/build_util.h"

#include <algorithm>

#include "core/game.h"

namespace ls::scenes {

SceneObject* Node(Game& game, SceneObject* parent, const std::string& name, Vec3 localPosition, Vec3 localEuler) {
    SceneObject* o = game.CreateObject(name, parent);
    o->transform().SetLocalPosition(localPosition);
    // A zero rotation is skipped, which leaves the one the object was created with.
    if (localEuler != Vec3{0, 0, 0}) o->transform().SetLocalEulerAngles(localEuler);
    return o;
}

SceneObject* Mesh(Game& game, SceneObject* parent, const std::string& name, PrimitiveMesh mesh, Vec3 localPosition,
                  Vec3 size, Color color, Vec3 localEuler) {
    SceneObject* o = Node(game, parent, name, localPosition, localEuler);
    // The size is the object's own scale, so children placed under a mesh are scaled with it; a
    // plain Node is the better parent for a group.
    o->transform().SetLocalScale(size);
    o->AddComponent<MeshRenderer>([&](MeshRenderer& r) {
        r.mesh = mesh;
        r.color = color;
    });
    return o;
}

SceneObject* Glow(Game& game, SceneObject* parent, const std::string& name, PrimitiveMesh mesh, Vec3 localPosition,
                  Vec3 size, Color color) {
    SceneObject* o = Mesh(game, parent, name, mesh, localPosition, size, color);
    // Emission takes the same colour as the surface.
    o->GetComponent<MeshRenderer>()->emission = color;
    return o;
}

// Alpha is kept, and the clamp holds bright results in range: 0.8 times 1.5 gives 1, not 1.2,
// while 0.8 times 0.5 gives 0.4.
Color Shade(Color c, float factor) {
    return {std::clamp(c.r * factor, 0.0f, 1.0f), std::clamp(c.g * factor, 0.0f, 1.0f),
            std::clamp(c.b * factor, 0.0f, 1.0f), c.a};
}

SceneObject* Canvas(Game& game, SceneObject* parent, const std::string& name, int sortOrder) {
    SceneObject* o = game.CreateObject(name, parent);
    o->AddComponent<UiCanvas>([&](UiCanvas& c) { c.sortOrder = sortOrder; });
    return o;
}

SceneObject* UiBox(Game& game, SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size) {
    SceneObject* o = game.CreateObject(name, parent);
    o->AddComponent<UiRect>([&](UiRect& r) { r.Place(anchor, position, size); });
    return o;
}

SceneObject* UiFill(Game& game, SceneObject* parent, const std::string& name, float margin) {
    SceneObject* o = game.CreateObject(name, parent);
    o->AddComponent<UiRect>([&](UiRect& r) { r.Fill(margin); });
    return o;
}

Label* AddLabel(SceneObject* o, const std::string& text, float fontSize, Color color, TextAlign align, bool bold) {
    return o->AddComponent<Label>([&](Label& l) {
        l.text = text;
        l.fontSize = fontSize;
        l.color = color;
        l.align = align;
        l.bold = bold;
    });
}

Image* AddImage(SceneObject* o, Color tint, const std::string& pictureName) {
    return o->AddComponent<Image>([&](Image& i) {
        i.tint = tint;
        i.pictureName = pictureName;
    });
}

Button* MakeButton(Game& game, SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size,
                   const std::string& caption, const std::string& picture, Color tint, std::function<void()> onClick) {
    SceneObject* o = UiBox(game, parent, name, anchor, position, size);
    // The background sits on the button's own object; the icon and caption are children, made in
    // that order.
    AddImage(o, tint, "rounded");
    if (!picture.empty()) {
        // The icon is 0.6 of the shorter side: a 200 by 80 button gets one of 48, moved up by 12
        // when a caption needs the space below.
        const float side = std::min(size.x, size.y) * 0.6f;
        SceneObject* icon = UiBox(game, o, "Icon", {0.5f, 0.5f}, {0, caption.empty() ? 0 : side * 0.25f}, {side, side});
        AddImage(icon, {1, 1, 1, 1}, picture);
    }
    if (!caption.empty()) {
        SceneObject* text = UiFill(game, o, "Caption", 4);
        // The text grows with the button up to a limit: a height of 50 gives size 21, and from
        // about 72 upwards it stays 30.
        AddLabel(text, caption, std::min(30.0f, size.y * 0.42f), {1, 1, 1, 1}, TextAlign::Center, true);
    }
    return o->AddComponent<Button>([&](Button& b) {
        // An empty function is not added, so a button can be built first and given its listener
        // later.
        if (onClick) b.AddListener(std::move(onClick));
    });
}

}  // namespace ls::scenes
