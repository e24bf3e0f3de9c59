/*
 * Builds hidden copies of each template at Start and hands them out by switching them active. The
 * active state is the only record of use, so whatever hides a copy also frees it.
 */
#include "world/vehicle_object_pooler.h"

#include "core/game.h"

namespace ls {

SceneObject* VehicleObjectPooler::MakeCopy(const SceneObject& original) {
    SceneObject* copy =
        game().Instantiate(original, original.transform().position(), original.transform().rotation());
    copy->SetActive(false);
    return copy;
}

void VehicleObjectPooler::Start() {
    for (const auto& original : templates) {
        if (!original) continue;
        std::vector<Ref<SceneObject>> copies;
        // A negative size would turn into a huge size_t, so it is clamped; the loop below then
        // makes no copies.
        copies.reserve(static_cast<size_t>(std::max(poolSizePerTemplate, 0)));
        for (int i = 0; i < poolSizePerTemplate; ++i) copies.emplace_back(MakeCopy(*original));
        pooledObjects[original.get()] = std::move(copies);
    }
}

SceneObject* VehicleObjectPooler::GetPooledObject(int vehicleNum) {
    if (vehicleNum < 0 || static_cast<size_t>(vehicleNum) >= templates.size()) return nullptr;
    const SceneObject* original = templates[static_cast<size_t>(vehicleNum)].get();
    auto found = pooledObjects.find(original);
    // Covers an empty template slot, and a call made before Start has filled the map.
    if (!original || found == pooledObjects.end()) return nullptr;
    // Taken by reference, so a replacement copy lands in the pool's own slot.
    for (auto& entry : found->second) {
        // A copy removed for good (a removal volume) is replaced so the pool keeps its size.
        if (!entry) entry = MakeCopy(*original);
        if (!entry->activeInHierarchy()) {
            entry->SetActive(true);
            return entry.get();
        }
    }
    return nullptr;
}

void VehicleObjectPooler::ReturnObjectToPool(const SceneObject* original, SceneObject* copy) {
    if (copy && pooledObjects.contains(original)) copy->SetActive(false);
}

}  // namespace ls
