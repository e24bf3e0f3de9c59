#include "world/patch_layer.h"

#include <limits>

#include "core/game.h"
#include "world/enviroment_pooling.h"
#include "world/lightmap.h"

namespace ls {

void PatchLayer::Start() {
    if (!pooling) pooling = game().FindObjectOfType<EnviromentPooling>();
    spots_.reserve(64);
    onRoad_.reserve(64);  // a ride shows about 25 at once
    if (!pooling) return;
    pooling->onPlaced = [layer = Ref<PatchLayer>(this)](SceneObject& segment) {
        if (layer) layer->Lay(segment);
    };
    // The pool may have started first and shown its first segment already.
    for (const Ref<SceneObject>& segment : pooling->roadManager_)
        if (segment && segment->activeInHierarchy()) Lay(*segment);
}

void PatchLayer::Lay(const SceneObject& segment) {
    spots_.clear();
    segment.GetComponentsInChildren(spots_);
    const float behind =
        cleaner ? cleaner->transform().position().z : std::numeric_limits<float>::lowest();
    for (const PatchSpot* spot : spots_) {
        if (spot->kind < 0 || static_cast<size_t>(spot->kind) >= patches.size()) continue;
        const SceneObject* patch = patches[static_cast<size_t>(spot->kind)].get();
        const Vec3 at = spot->transform().position();
        if (!patch || at.z <= behind) continue;
        // A template's own position is its lift above the spot.
        // Turned as the spot is, so a patch lies on the road as the segment's own parts do.
        SceneObject* copy = game().Instantiate(*patch, at + patch->transform().localPosition(),
                                               spot->transform().rotation());
        // Baked light under the spot, when the segment has it: the spot is the patch's marker.
        // Handed over, none or not, so that no patch looks through the scene for it.
        auto* marker = spot->object().GetComponent<LightmapBase>();
        if (auto* light = copy->GetComponent<LightmapInstance>()) {
            light->markerHanded = true;
            light->marker = marker;
            if (marker) light->lightmapID = marker->lightmapId;
        }
        onRoad_.emplace_back(copy);
        ++laid;
    }
}

void PatchLayer::AfterUpdate() {
    if (!cleaner) return;
    const float behind = cleaner->transform().position().z;
    // The cleaning volume may have taken some already; those refs read as none.
    std::erase_if(onRoad_, [&](const Ref<SceneObject>& patch) {
        if (!patch) return true;
        if (patch->transform().position().z > behind) return false;
        game().Remove(patch.get());
        return true;
    });
}

}  // namespace ls
