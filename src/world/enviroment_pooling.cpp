/*
 * Builds one hidden copy per road template at start, then lays the road by moving the next copy
 * behind a given segment and showing it. Both lists share their indices, so roadIndex addresses
 * template and copy alike. Start has to run before PoolEnviroment, which otherwise finds no copies
 * to place.
 */
#include "world/enviroment_pooling.h"

#include "core/game.h"
#include "core/render_components.h"
#include "world/lightmap.h"

namespace ls {

namespace {

const Quat kSegmentRotation = Euler(0, 90, 0);  // segments are modelled across x

// The last entry may be null; it is added for copy and template alike, so the lists still pair up.
void RendererList(const SceneObject& root, std::vector<MeshRenderer*>& out) {
    CollectRenderers(root, out);
    out.push_back(root.GetComponent<MeshRenderer>());  // the root's own, once more
}

}  // namespace

void EnviromentPooling::Start() {
    roadManager_.assign(road_.size(), {});
    for (size_t i = 0; i < road_.size(); ++i) {
        // An empty template leaves a null slot, which keeps later copies at their template's
        // index.
        if (!road_[i]) continue;
        SceneObject* copy = game().Instantiate(*road_[i], Vec3{0, 0, 0}, kSegmentRotation);
        SetInstantiatedLightmap(*copy, *road_[i]);
        copy->SetActive(false);
        roadManager_[i] = copy;
    }
    if (roadManager_.empty()) return;
    // A start index outside the list starts at the first segment.
    if (roadIndex < 0 || static_cast<size_t>(roadIndex) >= roadManager_.size()) roadIndex = 0;
    if (SceneObject* first = roadManager_[static_cast<size_t>(roadIndex)].get()) {
        first->SetActive(true);
        if (onPlaced) onPlaced(*first);
    }
}

void EnviromentPooling::SetInstantiatedLightmap(SceneObject& copy, const SceneObject& original) {
    std::vector<MeshRenderer*> to, from;
    RendererList(copy, to);
    RendererList(original, from);
    // Renderers are matched by position in the lists, so differing counts would give parts each
    // other's lighting; nothing is copied then.
    if (to.size() != from.size() || to.empty()) return;
    for (size_t i = 0; i < to.size(); ++i) {
        if (!to[i] || !from[i]) continue;
        to[i]->lightmapIndex = from[i]->lightmapIndex;
        to[i]->lightmapScaleOffset = from[i]->lightmapScaleOffset;
        to[i]->realtimeLightmapIndex = from[i]->realtimeLightmapIndex;
        to[i]->realtimeLightmapScaleOffset = from[i]->realtimeLightmapScaleOffset;
    }
}

void EnviromentPooling::PoolEnviroment(SceneObject* root) {
    if (!root) return;
    const auto* mesh = root->GetComponent<MeshRenderer>();
    if (!mesh) {
        log().Error("EnviromentPooling: segment root '" + root->name() + "' has no mesh renderer");
        return;
    }
    ++roadIndex;
    // With 4 segments, index 3 goes to 4 and wraps to 0. The index has moved on even if the slot
    // turns out empty, so the next call tries the one after.
    if (roadIndex < 0 || static_cast<size_t>(roadIndex) >= road_.size()) roadIndex = 0;
    if (static_cast<size_t>(roadIndex) >= roadManager_.size()) return;
    SceneObject* next = roadManager_[static_cast<size_t>(roadIndex)].get();
    if (!next) return;
    // The full length of the root's own mesh along the road.
    const float length = mesh->worldBounds().size().z;
    const Vec3 at = root->transform().position();
    // A root at z 100 that is 60 long puts the next one at z 160.
    next->transform().SetPosition({at.x, at.y, at.z + length});
    next->SetActive(true);
    if (onPlaced) onPlaced(*next);
}

}  // namespace ls
