#pragma once
// Widgets of the menu screens, placed by fractions of their parent so every panel fits a
// landscape and a portrait screen alike; sizes of text are in reference pixels.
#include <functional>
#include <string>

#include "core/math.h"
#include "core/ui.h"
#include "scenes/orientation_layout.h"

namespace ls {
class Game;
class SceneObject;
}  // namespace ls

namespace ls::scenes::menu {

inline const Color kBackdrop{0.05f, 0.07f, 0.11f, 0.92f};
inline const Color kPanel{0.09f, 0.12f, 0.18f, 0.94f};
inline const Color kButton{0.16f, 0.45f, 0.85f, 0.96f};
inline const Color kGo{0.18f, 0.62f, 0.3f, 0.96f};
inline const Color kStop{0.78f, 0.2f, 0.18f, 0.96f};
inline const Color kQuiet{0.28f, 0.32f, 0.4f, 0.96f};
inline const Color kGold{1.0f, 0.82f, 0.25f, 1};
inline const Color kWhite{1, 1, 1, 1};
inline const Color kDim{0.75f, 0.8f, 0.88f, 1};

// A rectangle spanning `min`..`max` of its parent (fractions, origin bottom-left).
SceneObject* Cell(Game& game, SceneObject* parent, const std::string& name, Vec2 min, Vec2 max);
Label* CellText(Game& game, SceneObject* parent, const std::string& name, Vec2 min, Vec2 max,
                const std::string& text, float fontSize, Color color = kWhite, TextAlign align = TextAlign::Center,
                bool bold = false);
// A button with a rounded background and a caption child named "Caption".
Button* CellButton(Game& game, SceneObject* parent, const std::string& name, Vec2 min, Vec2 max,
                   const std::string& caption, float fontSize, Color tint, std::function<void()> onClick);
// A full-screen panel with a backdrop and a title at the top; shown unless `hidden`.
SceneObject* FullPanel(Game& game, SceneObject* parent, const std::string& name, const std::string& title,
                       bool hidden = true);
// A dialog box centred on a dimmed screen below the banner strip, `size` as fractions of the
// screen beneath that strip.
SceneObject* Dialog(Game& game, SceneObject* parent, const std::string& name, const std::string& title,
                    Vec2 size, SceneObject** box = nullptr);
// Makes the fractions `object` is anchored at fractions of the screen below the banner strip
// along the top (its parent fills the screen), so a box never reaches under the banner.
void KeepBelowBanner(SceneObject* object);
// The offset, in reference pixels, that takes anchor fraction `y` of the screen to fraction `y`
// of the screen below the banner strip: a point at fraction y of that lower screen lies at y of
// the whole screen less y of the strip.
inline float BelowBannerOffset(float y) { return -y * kBannerClearance; }
// The highlight of a list entry spanning `min`..`max` of `parent`: a gold frame just around
// it, made before the entry so the entry draws over it; hidden.
SceneObject* Highlight(Game& game, SceneObject* parent, Vec2 min, Vec2 max);
// How far a lock marker reaches in from its entry's top and right edges, in reference pixels.
inline constexpr float kLockCorner = 50;
// A lock marker in an entry's corner, hidden.
SceneObject* LockMarker(Game& game, SceneObject* entry);

}  // namespace ls::scenes::menu
