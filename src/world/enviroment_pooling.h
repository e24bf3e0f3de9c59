#pragma once
// The road pool: one live copy of each road segment, reused in cyclic order so the road
// never ends and nothing is created after start.
#include <functional>
#include <vector>

#include "core/behaviour.h"

namespace ls {

class SceneObject;

class EnviromentPooling : public Behaviour {
public:
    LS_COMPONENT(EnviromentPooling)

    std::vector<Ref<SceneObject>> road_;         // segment templates, in road order
    std::vector<Ref<SceneObject>> roadManager_;  // their live copies, same order
    int roadIndex = 0;                           // segment placed last; shown at start
    // Told each time a segment is shown in its new place (the road's patches listen).
    std::function<void(SceneObject& segment)> onPlaced;

    void VisitRefs(RefVisitor& v) override { v(road_, roadManager_); }

    // Places the next segment in turn directly after the segment whose root is given.
    void PoolEnviroment(SceneObject* root);
    // Copies baked lighting from a template's renderers to its copy's.
    static void SetInstantiatedLightmap(SceneObject& copy, const SceneObject& original);

    void Start() override;
};

}  // namespace ls
