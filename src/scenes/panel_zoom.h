#pragma once
// Grows a panel's box about its centre, with its text and buttons, where the screen has room to
// spare: on a tall or a square screen a canvas that fits inside the screen leaves a box laid out
// for a wide one small, with its text too small to read on a phone. The box grows until it takes
// `widthShare` of the screen's width or `heightShare` of the room below the banner strip,
// whichever comes first, and never shrinks; a wide screen keeps it as laid out. On a tall screen
// the box then rises to just below the banner strip, so the bike low in the view, crashed or at
// the finish, is seen under it.
#include "core/behaviour.h"
#include "core/math.h"

namespace ls::scenes {

class PanelZoom : public Behaviour {
  public:
    LS_COMPONENT(PanelZoom)

    float widthShare = 0.92f;
    float heightShare = 0.8f;
    float maxZoom = 2;
    float margin =
        20;  // reference pixels of a canvas of the default scaling, under the banner strip

    // After the frame's calls, and after a row stack on the same panel has grown the box: the
    // box is drawn at the size it has this frame.
    void AfterUpdate() override { Apply(); }
    void OnEnable() override { Apply(); }
    // The zoom the box takes on a safe area of `screen` pixels, on a canvas of `reference`
    // pixels that fits inside it, for a box of `box` reference pixels.
    float ZoomFor(Vec2 screen, Vec2 reference, Vec2 box) const;
    // How far up, in the canvas's reference pixels, the box centred in the room below the banner
    // strip moves on a tall screen so its top, at `zoom`, is `margin` below the strip.
    float RiseFor(Vec2 screen, Vec2 reference, Vec2 box, float zoom) const;

  private:
    void Apply();
    float risen_ = 0;  // the rise last applied, reference pixels
};

}  // namespace ls::scenes
