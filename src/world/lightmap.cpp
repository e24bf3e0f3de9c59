#include "world/lightmap.h"

#include "core/game.h"
#include "core/render_components.h"

namespace ls {

void CollectRenderers(const SceneObject& root, std::vector<MeshRenderer*>& out) {
    root.GetComponents(out);
    for (const SceneObject* child : root.children())
        if (child->activeSelf() && !child->IsRemoved()) CollectRenderers(*child, out);
}

void LightmapInstance::UpdateLightmap() {
    targetLightmaps.clear();
    std::vector<LightmapBase*> markers;
    game().FindObjectsOfType(markers);
    for (LightmapBase* marker : markers) targetLightmaps.emplace_back(marker);

    std::vector<MeshRenderer*> source, target;
    CollectRenderers(object(), target);
    for (LightmapBase* marker : markers) {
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
