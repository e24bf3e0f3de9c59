#include "scenes/orientation_layout.h"

#include "core/game.h"
#include "core/scene_object.h"
#include "core/ui.h"

namespace ls::scenes {

namespace {
bool Portrait(const DeviceServices& device) { return device.screenHeight() > device.screenWidth(); }
}  // namespace

void CameraFraming::Apply() {
    const bool portrait = Portrait(game().device());
    const bool centred = !portrait && centredWhile && centredWhile->activeInHierarchy();
    Transform& t = object().transform();
    t.SetLocalPosition(portrait ? portraitPosition : centred ? centredPosition : landscapePosition);
    t.SetLocalEulerAngles(portrait ? portraitEuler : centred ? centredEuler : landscapeEuler);
}

void OrientationLayout::Apply() {
    UiRect* rect = object().GetComponent<UiRect>();
    if (!rect) return;
    const bool portrait = Portrait(game().device());
    rect->anchorMin = portrait ? portraitMin : landscapeMin;
    rect->anchorMax = portrait ? portraitMax : landscapeMax;
    rect->offsetMin = portrait ? portraitOffsetMin : Vec2{0, 0};
    rect->offsetMax = portrait ? portraitOffsetMax : Vec2{0, 0};
}

void PortraitShift::Apply() {
    UiRect* rect = object().GetComponent<UiRect>();
    if (!rect) return;
    if (!captured_) {
        offsetMin_ = rect->offsetMin;
        offsetMax_ = rect->offsetMax;
        captured_ = true;
    }
    const Vec2 by = Portrait(game().device()) ? shift : Vec2{0, 0};
    rect->offsetMin = offsetMin_ + by;
    rect->offsetMax = offsetMax_ + by;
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

}  // namespace ls::scenes
