/*
 * Keeps rectangles and a camera matched to the screen's orientation by running Apply at Start and
 * again on every Update, so a turn of the device needs no event. OrientationLayout and
 * CameraFraming write absolute placements, while PortraitShift adds only the difference from what
 * it last applied. The free functions at the end just attach and fill in these components; the
 * rectangle itself changes when Apply first runs.
 */
#include "scenes/orientation_layout.h"

#include <algorithm>
#include <cmath>

#include "core/game.h"
#include "core/scene_object.h"
#include "core/ui.h"

namespace ls::scenes {

namespace {
// The UI's screen is the part clear of cut-outs.
bool Portrait(const DeviceServices& device) { return device.safeHeight() > device.safeWidth(); }

// How many of its reference pixels a canvas that fits inside the screen takes for one of a
// canvas of the default scaling (which takes the geometric mean of the width and height ratios).
float FitInsideFactor(const SceneObject& object, const DeviceServices& device) {
    // The nearest canvas at or above the object decides the scaling; with none, or one that does
    // not fit inside, the factor is 1.
    const SceneObject* o = &object;
    while (o && !o->GetComponent<UiCanvas>()) o = o->parent();
    const UiCanvas* canvas = o ? o->GetComponent<UiCanvas>() : nullptr;
    if (!canvas || !canvas->fitInside) return 1;
    const float rx = static_cast<float>(device.safeWidth()) / canvas->referenceResolution.x;
    const float ry = static_cast<float>(device.safeHeight()) / canvas->referenceResolution.y;
    const float fit = std::min(rx, ry);
    // With ratios rx = 1 and ry = 2 the default scale is sqrt(2) and the fitted one 1, so a shift
    // of 100 becomes about 141. A zero-sized screen would divide by zero, hence the fallback to 1.
    return fit > 0 ? std::sqrt(rx * ry) / fit : 1;
}
}  // namespace

void CameraFraming::Apply() {
    const bool portrait = Portrait(game().device());
    // Portrait wins over the centred placement, and an unset centredWhile means it is never used.
    const bool centred = !portrait && centredWhile && centredWhile->activeInHierarchy();
    Transform& t = object().transform();
    t.SetLocalPosition(portrait ? portraitPosition : centred ? centredPosition : landscapePosition);
    t.SetLocalEulerAngles(portrait ? portraitEuler : centred ? centredEuler : landscapeEuler);
    // Runs every frame, so this overrides any other code that switches the object on or off.
    if (hiddenWhileCentred) hiddenWhileCentred->SetActive(!centred);
}

void OrientationLayout::Apply() {
    UiRect* rect = object().GetComponent<UiRect>();
    if (!rect) return;
    const bool portrait = Portrait(game().device());
    rect->anchorMin = portrait ? portraitMin : landscapeMin;
    rect->anchorMax = portrait ? portraitMax : landscapeMax;
    // Offsets are overwritten each frame, to zero on a wide screen, so values set directly on the
    // rectangle do not last.
    rect->offsetMin = portrait ? portraitOffsetMin : Vec2{0, 0};
    rect->offsetMax = portrait ? portraitOffsetMax : Vec2{0, 0};
}

void PortraitShift::Apply() {
    UiRect* rect = object().GetComponent<UiRect>();
    if (!rect) return;
    const DeviceServices& device = game().device();
    const bool portrait = Portrait(device);
    const Vec2 by = (portrait ? shift : landscapeShift) * (canvasPixels ? 1.0f : FitInsideFactor(object(), device));
    // Adding the change keeps repeated calls from piling up: a shift of -57.5 moves the rectangle
    // once, then adds 0 each frame until the orientation or scale factor changes.
    rect->offsetMin += by - applied_;
    rect->offsetMax += by - applied_;
    applied_ = by;
    // A zoom of 1 leaves the object's scale untouched for other code to set; any other value takes
    // it over in both orientations.
    if (portraitZoom != 1) {
        const float zoom = portrait ? portraitZoom : 1.0f;
        transform().SetLocalScale({zoom, zoom, 1});
    }
}

void PlaceByOrientation(SceneObject* object, Vec2 landscapeMin, Vec2 landscapeMax, Vec2 portraitMin,
                        Vec2 portraitMax) {
    object->AddComponent<OrientationLayout>([&](OrientationLayout& l) {
        l.landscapeMin = landscapeMin;
        l.landscapeMax = landscapeMax;
        l.portraitMin = portraitMin;
        l.portraitMax = portraitMax;
    });
}

void ShiftInPortrait(SceneObject* object, Vec2 portraitShift) {
    object->AddComponent<PortraitShift>([&](PortraitShift& s) { s.shift = portraitShift; });
}

void CentreBelowBanner(SceneObject* object) {
    object->AddComponent<PortraitShift>([](PortraitShift& s) {
        s.shift = s.landscapeShift = {0, -kBannerClearance / 2};
    });
}

}  // namespace ls::scenes
