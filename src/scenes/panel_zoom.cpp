#include "scenes/panel_zoom.h"

#include <algorithm>
#include <cmath>

#include "core/game.h"
#include "core/scene_object.h"
#include "core/ui.h"
#include "scenes/orientation_layout.h"

namespace ls::scenes {

float PanelZoom::ZoomFor(Vec2 screen, Vec2 reference, Vec2 box) const {
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0 || box.x <= 0 ||
        box.y <= 0)
        return 1;
    const Vec2 ratio = screen / reference;
    const float fit = std::min(ratio.x, ratio.y);
    // The banner strip is laid out on a canvas of the default scaling: the mean of the ratios.
    const float room = screen.y - kBannerClearance * std::sqrt(ratio.x * ratio.y);
    const float byWidth = widthShare * screen.x / (box.x * fit);
    const float byHeight = heightShare * room / (box.y * fit);
    return std::clamp(std::min(byWidth, byHeight), 1.0f, std::max(1.0f, maxZoom));
}

float PanelZoom::RiseFor(Vec2 screen, Vec2 reference, Vec2 box, float zoom) const {
    if (screen.y <= screen.x || reference.x <= 0 || reference.y <= 0) return 0;
    const Vec2 ratio = screen / reference;
    const float fit = std::min(ratio.x, ratio.y);
    const float mean = std::sqrt(ratio.x * ratio.y);
    const float room = screen.y - kBannerClearance * mean;
    const float spare = room / 2 - box.y * fit * zoom / 2 - margin * mean;  // screen pixels
    return fit > 0 ? std::max(0.0f, spare / fit) : 0;
}

void PanelZoom::Apply() {
    UiRect* rect = object().GetComponent<UiRect>();
    const SceneObject* o = &object();
    while (o && !o->GetComponent<UiCanvas>()) o = o->parent();
    const UiCanvas* canvas = o ? o->GetComponent<UiCanvas>() : nullptr;
    if (!rect || !canvas) return;
    // A box centred on its anchor: its size is what its offsets span.
    const Vec2 box = rect->offsetMax - rect->offsetMin;
    const DeviceServices& device = game().device();
    const Vec2 screen{static_cast<float>(device.safeWidth()),
                      static_cast<float>(device.safeHeight())};
    const float zoom = canvas->fitInside ? ZoomFor(screen, canvas->referenceResolution, box) : 1.0f;
    transform().SetLocalScale({zoom, zoom, 1});
    // Moved by the change of its rise only: a row stack or a shift may move the box too.
    const float rise =
        canvas->fitInside ? RiseFor(screen, canvas->referenceResolution, box, zoom) : 0.0f;
    rect->offsetMin.y += rise - risen_;
    rect->offsetMax.y += rise - risen_;
    risen_ = rise;
}

}  // namespace ls::scenes
