#pragma once
// Small helpers for assembling scene objects from primitives and UI widgets.
#include <functional>
#include <string>

#include "core/math.h"
#include "core/render_components.h"
#include "core/ui.h"

namespace ls {
class Game;
class SceneObject;
}  // namespace ls

namespace ls::scenes {

SceneObject* Node(Game& game, SceneObject* parent, const std::string& name, Vec3 localPosition = {0, 0, 0},
                  Vec3 localEuler = {0, 0, 0});
// A unit primitive scaled to `size` metres at a local placement.
SceneObject* Mesh(Game& game, SceneObject* parent, const std::string& name, PrimitiveMesh mesh, Vec3 localPosition,
                  Vec3 size, Color color, Vec3 localEuler = {0, 0, 0});
// The same, glowing (lamps, indicators, lights).
SceneObject* Glow(Game& game, SceneObject* parent, const std::string& name, PrimitiveMesh mesh, Vec3 localPosition,
                  Vec3 size, Color color);
Color Shade(Color c, float factor);

// ---- UI in the 1280x720 reference ----

SceneObject* Canvas(Game& game, SceneObject* parent, const std::string& name, int sortOrder);
// A rectangle of `size` centred at `position` from the anchor point (0..1 of the parent).
SceneObject* UiBox(Game& game, SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size);
// A rectangle filling its parent, inset by `margin`.
SceneObject* UiFill(Game& game, SceneObject* parent, const std::string& name, float margin = 0);
Label* AddLabel(SceneObject* o, const std::string& text, float fontSize, Color color = {1, 1, 1, 1},
                TextAlign align = TextAlign::Center, bool bold = false);
Image* AddImage(SceneObject* o, Color tint, const std::string& pictureName = "");
// A button with a background, an optional built-in picture and an optional caption.
Button* MakeButton(Game& game, SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size,
                   const std::string& caption, const std::string& picture, Color tint, std::function<void()> onClick);

}  // namespace ls::scenes
