#pragma once
// Baked lighting for objects made at run time: a marker on a baked scene object, and the
// component that copies the marker's light-map values onto its own renderers.
#include <vector>

#include "core/behaviour.h"

namespace ls {

class MeshRenderer;
class SceneObject;

class LightmapBase : public Behaviour {
public:
    LS_COMPONENT(LightmapBase)
    int lightmapId = 0;
};

class LightmapInstance : public Behaviour {
public:
    LS_COMPONENT(LightmapInstance)
    LightmapInstance() = default;
    // The marker list is what Start found, not a setting: a copy finds its own.
    LightmapInstance(const LightmapInstance& other);
    ~LightmapInstance() override;

    int lightmapID = 0;  // the marker to copy from
    // The marker itself, when whoever made this copy knows it (a patch laid on its spot): then
    // start takes its light alone (none: no light to take) and looks through no other object.
    bool markerHanded = false;
    Ref<LightmapBase> marker;
    std::vector<Ref<LightmapBase>> targetLightmaps;

    void VisitRefs(RefVisitor& v) override { v(marker, targetLightmaps); }

    void UpdateLightmap();
    void Start() override { UpdateLightmap(); }

    // Lays by `lists` marker lists with room for `markers` each, for instances made mid-ride
    // (patches laid on the road) to fill without touching the heap.
    static void ReserveLists(size_t lists, size_t markers);
};

// Mesh renderers of `root` and of its shown descendants, in hierarchy order (own first).
// Works on templates too, where "shown" means each object's own flag.
void CollectRenderers(const SceneObject& root, std::vector<MeshRenderer*>& out);

}  // namespace ls
