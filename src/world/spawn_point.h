#pragma once
// Where the bike starts: creates the bike chosen in the garage when the ride scene wakes, with
// the upgrades bought for it.
#include <vector>

#include "core/behaviour.h"
#include "ride/bike_upgrades.h"

namespace ls {

class SceneObject;

class SpawnPoint : public Behaviour {
public:
    LS_COMPONENT(SpawnPoint)

    std::vector<Ref<SceneObject>> cars;  // bike templates by bike number
    UpgradeCatalog upgrades;             // what each bought level does

    void VisitRefs(RefVisitor& v) override { v(cars); }

    void Wake() override;
};

}  // namespace ls
