#pragma once
// The traffic pool: ready-made hidden copies of each car template. A copy is free while it
// is not shown in the scene; hiding it is all that returning it takes.
#include <map>
#include <vector>

#include "core/behaviour.h"

namespace ls {

class SceneObject;

class VehicleObjectPooler : public Behaviour {
public:
    LS_COMPONENT(VehicleObjectPooler)

    std::vector<Ref<SceneObject>> templates;  // car types, in spawn order
    int poolSizePerTemplate = 0;
    // Copies by template. Keys are only compared, never followed.
    std::map<const SceneObject*, std::vector<Ref<SceneObject>>> pooledObjects;

    void VisitRefs(RefVisitor& v) override {
        v(templates);
        for (auto& [key, copies] : pooledObjects) v(copies);
    }

    // Shows and returns the first free copy of template `vehicleNum`; none when all are in use.
    SceneObject* GetPooledObject(int vehicleNum);
    void ReturnObjectToPool(const SceneObject* original, SceneObject* copy);

    void Start() override;

private:
    SceneObject* MakeCopy(const SceneObject& original);
};

}  // namespace ls
