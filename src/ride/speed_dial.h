#pragma once
// The heads-up speedometer's figure: the bike's speed in whole km/h on its label, written only
// when the figure changes. The dial's needle turns by itself (see needle.h).
#include "core/behaviour.h"
#include "core/ref.h"

namespace ls {

class Label;

class SpeedDial : public Behaviour {
public:
    LS_COMPONENT(SpeedDial)

    Ref<Label> figure;

    void VisitRefs(RefVisitor& v) override { v(figure); }
    void Update() override;

private:
    long long shown_ = -1;
};

}  // namespace ls
