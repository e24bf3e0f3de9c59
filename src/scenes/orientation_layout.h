#pragma once
// Moves its object's screen rectangle between a landscape and a portrait placement as the
// screen turns, so a menu column sits beside the bike on a wide screen and below it on a tall
// one.
#include "core/behaviour.h"
#include "core/math.h"

namespace ls::scenes {

// The banner ad sits at the top centre, 512 x 100 reference pixels on a canvas of the default
// scaling: the menus and the ride's display keep that strip free, on a tall screen by moving
// their top row down by `kBannerClearance`.
inline constexpr float kBannerClearance = 115;
// The menus' top row (the coins and the shop button) takes this many reference pixels down from
// its top; on a tall screen that row sits under the banner, and whatever heads a panel goes
// below both.
inline constexpr float kTopRowDepth = 95;

class OrientationLayout : public Behaviour {
public:
    LS_COMPONENT(OrientationLayout)

    Vec2 landscapeMin{0, 0}, landscapeMax{1, 1};  // anchors, fractions of the parent
    Vec2 portraitMin{0, 0}, portraitMax{1, 1};
    // Offsets from the anchored corners, in reference pixels, on a tall screen only: they keep
    // a widget clear of the banner strip along the top, whose height is fixed in pixels.
    Vec2 portraitOffsetMin{0, 0}, portraitOffsetMax{0, 0};

    void Start() override { Apply(); }
    void Update() override { Apply(); }

private:
    void Apply();
};

// Moves its object's rectangle by `shift` on a tall screen and by `landscapeShift` on a wide one,
// from the placement it was built with. Shifts are in reference pixels of a canvas of the default
// scaling; on a canvas that fits inside the screen they are scaled to cover as many screen pixels.
// It moves the rectangle by the change of its shift only, so another layout may move or size the
// same rectangle by changes of its own.
class PortraitShift : public Behaviour {
public:
    LS_COMPONENT(PortraitShift)

    Vec2 shift{0, 0};
    Vec2 landscapeShift{0, 0};
    // Shifts in the canvas's own reference pixels, unscaled: for a widget placed among others of
    // its canvas rather than against the banner's strip.
    bool canvasPixels = false;
    // On a tall screen the rectangle also grows about its centre by this, with its children.
    float portraitZoom = 1;

    void Start() override { Apply(); }
    void Update() override { Apply(); }

private:
    void Apply();
    Vec2 applied_{0, 0};
};

// Frames a camera that a rig carries: its local placement differs on wide and tall screens, so
// the bike stands beside the menu's column or above it.
class CameraFraming : public Behaviour {
public:
    LS_COMPONENT(CameraFraming)

    Vec3 landscapePosition{0, 0, 0}, landscapeEuler{0, 0, 0};  // local metres and degrees
    Vec3 portraitPosition{0, 0, 0}, portraitEuler{0, 0, 0};
    // While this panel shows on a wide screen, the camera takes the centred placement.
    Ref<SceneObject> centredWhile;
    Vec3 centredPosition{0, 0, 0}, centredEuler{0, 0, 0};
    // Hidden in the centred placement: the panel's boxes would cover all of it but the sliver
    // that shows between them (the stand's glowing rim).
    Ref<SceneObject> hiddenWhileCentred;

    void VisitRefs(RefVisitor& v) override {
        v(centredWhile);
        v(hiddenWhileCentred);
    }
    void Start() override { Apply(); }
    void Update() override { Apply(); }

private:
    void Apply();
};

// Gives `object` (which has a UiRect) the two placements.
void PlaceByOrientation(SceneObject* object, Vec2 landscapeMin, Vec2 landscapeMax, Vec2 portraitMin,
                        Vec2 portraitMax);
// Keeps `object`'s own placement on a wide screen and moves it by `portraitShift` reference
// pixels on a tall one.
void ShiftInPortrait(SceneObject* object, Vec2 portraitShift);
// Moves a box placed about the screen's centre down by half the banner strip, on any screen: it
// then stands in the middle of the room below the banner.
void CentreBelowBanner(SceneObject* object);

}  // namespace ls::scenes
