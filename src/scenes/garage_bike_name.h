#pragma once
// Shows the name of the bike on the garage's stand.
#include <string>
#include <vector>

#include "core/behaviour.h"
#include "core/ui.h"
#include "menus/bike_select.h"

namespace ls::scenes {

class GarageBikeName : public Behaviour {
public:
    LS_COMPONENT(GarageBikeName)

    Ref<BikeSelect> garage;
    Ref<Label> label;
    std::vector<std::string> names;  // by bike number

    void VisitRefs(RefVisitor& v) override { v(garage, label); }

    void Update() override;
};

}  // namespace ls::scenes
