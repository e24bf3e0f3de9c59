#include "world/lightmap.h"

#include <algorithm>

#include "core/game.h"
#include "core/render_components.h"

namespace ls {

void CollectRenderers(const SceneObject& root, std::vector<MeshRenderer*>& out) {
    root.GetComponents(out);
    for (const SceneObject* child : root.children())
        if (child->activeSelf() && !child->IsRemoved()) CollectRenderers(*child, out);
}

namespace {

// Lists an instance works with, kept for their capacity: copies laid on the road mid-ride take
// their light without touching the heap. Only the main thread runs behaviours, one call at a
// time; never freed, so an instance that outlives everything else can still hand back its list.
struct LightmapScratch {
    std::vector<LightmapBase*> markers;
    std::vector<MeshRenderer*> source, target;
    // Marker lists of instances gone, handed to the next instance that fills one.
    std::vector<std::vector<Ref<LightmapBase>>> spareLists;
};

LightmapScratch& Scratch() {
    static LightmapScratch& scratch = *new LightmapScratch;
    return scratch;
}

constexpr size_t kMostSpareLists = 128;

}  // namespace

LightmapInstance::LightmapInstance(const LightmapInstance& other)
    : Behaviour(other), lightmapID(other.lightmapID), markerHanded(other.markerHanded), marker(other.marker) {}

LightmapInstance::~LightmapInstance() {
    if (targetLightmaps.capacity() == 0) return;
    auto& spares = Scratch().spareLists;
    if (spares.size() >= kMostSpareLists) return;
    if (spares.capacity() == 0) spares.reserve(kMostSpareLists);
    targetLightmaps.clear();
    spares.push_back(std::move(targetLightmaps));
}

void LightmapInstance::ReserveLists(size_t lists, size_t markers) {
    auto& spares = Scratch().spareLists;
    lists = std::min(lists, kMostSpareLists);
    if (spares.capacity() < kMostSpareLists) spares.reserve(kMostSpareLists);
    for (auto& list : spares)
        if (list.capacity() < markers) list.reserve(markers);
    while (spares.size() < lists) {
        spares.emplace_back();
        spares.back().reserve(markers);
    }
    Scratch().markers.reserve(markers);
}

void LightmapInstance::UpdateLightmap() {
    LightmapScratch& scratch = Scratch();
    targetLightmaps.clear();
    scratch.markers.clear();
    if (markerHanded) {
        if (marker) scratch.markers.push_back(marker.get());
    } else {
        game().FindObjectsOfType(scratch.markers);
    }
    if (targetLightmaps.capacity() < scratch.markers.size() && !scratch.spareLists.empty()) {
        targetLightmaps.swap(scratch.spareLists.back());
        scratch.spareLists.pop_back();
    }
    for (LightmapBase* marker : scratch.markers) targetLightmaps.emplace_back(marker);

    std::vector<MeshRenderer*>& source = scratch.source;
    std::vector<MeshRenderer*>& target = scratch.target;
    target.clear();
    CollectRenderers(object(), target);
    for (LightmapBase* marker : scratch.markers) {
        if (marker->lightmapId != lightmapID) continue;
        source.clear();
        CollectRenderers(marker->object(), source);
        // A target with fewer renderers than its source takes what it has room for.
        for (size_t i = 0; i < source.size() && i < target.size(); ++i) {
            target[i]->lightmapIndex = source[i]->lightmapIndex;
            target[i]->lightmapScaleOffset = source[i]->lightmapScaleOffset;
        }
    }
}

}  // namespace ls
