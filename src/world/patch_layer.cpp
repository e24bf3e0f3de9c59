#include "world/patch_layer.h"

#include <limits>

#include "core/game.h"
#include "world/enviroment_pooling.h"
#include "world/lightmap.h"

namespace ls {

void PatchLayer::Start() {
    if (!pooling) pooling = game().FindObjectOfType<EnviromentPooling>();
    spots_.reserve(64);
}

void PatchLayer::Update() {
    if (!pooling) return;
    const auto& segments = pooling->roadManager_;
    if (seenAt_.size() != segments.size()) {
        seenAt_.assign(segments.size(), Vec3{0, 0, 0});
        seenShown_.assign(segments.size(), false);
    }
    // A segment shown for the first time, or moved ahead since last seen, has just been placed.
    for (size_t i = 0; i < segments.size(); ++i) {
        const SceneObject* segment = segments[i].get();
        const bool shown = segment && segment->activeInHierarchy();
        if (!shown) {
            seenShown_[i] = false;
            continue;
        }
        const Vec3 at = segment->transform().position();
        if (!seenShown_[i] || at != seenAt_[i]) Lay(*segment);
        seenShown_[i] = true;
        seenAt_[i] = at;
    }
}

void PatchLayer::Lay(const SceneObject& segment) {
    spots_.clear();
    segment.GetComponentsInChildren(spots_);
    const float behind = cleaner ? cleaner->transform().position().z : std::numeric_limits<float>::lowest();
    for (const PatchSpot* spot : spots_) {
        if (spot->kind < 0 || static_cast<size_t>(spot->kind) >= patches.size()) continue;
        const SceneObject* patch = patches[static_cast<size_t>(spot->kind)].get();
        const Vec3 at = spot->transform().position();
        if (!patch || at.z <= behind) continue;
        // A template's own position is its lift above the spot.
        // Turned as the spot is, so a patch lies on the road as the segment's own parts do.
        SceneObject* copy = game().Instantiate(*patch, at + patch->transform().localPosition(), spot->transform().rotation());
        // Baked light under the spot, when the segment has it: the spot is the patch's marker.
        const auto* marker = spot->object().GetComponent<LightmapBase>();
        if (auto* light = copy->GetComponent<LightmapInstance>(); light && marker) light->lightmapID = marker->lightmapId;
        ++laid;
    }
}

void PatchLayer::OriginShifted(Vec3 offset) {
    // Moved with the world, not placed anew.
    for (Vec3& at : seenAt_) at += offset;
}

}  // namespace ls
