#pragma once
// A speedometer's figure: the bike's speed in whole km/h on its label (the heads-up display's)
// or its text in the world (the dashboard's, seen from the helmet), written only when the figure
// changes. The dial's needle turns by itself (see needle.h).
#include "core/behaviour.h"
#include "core/ref.h"

namespace ls {

class Label;
class Text3D;

class SpeedDial : public Behaviour {
public:
    LS_COMPONENT(SpeedDial)

    Ref<Label> figure;
    Ref<Text3D> figureInWorld;

    void VisitRefs(RefVisitor& v) override {
        v(figure);
        v(figureInWorld);
    }
    void Update() override;

private:
    long long shown_ = -1;
};

}  // namespace ls
