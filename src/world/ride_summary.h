#pragma once
// The ride in numbers on the failed and complete panels: distance, close passes, riding time
// and the coins this ride earned, filled in when a panel shows. It also titles the end of an
// endless ride, which only a crash ends, as a crash rather than a failed mission.
#include <vector>

#include "core/behaviour.h"

namespace ls {

class Label;
class SceneObject;

class RideSummary : public Behaviour {
public:
    LS_COMPONENT(RideSummary)

    struct Lines {
        Ref<SceneObject> panel;
        Ref<Label> distance, passes, time, coins;
    };
    std::vector<Lines> panels;  // the failed and the complete panel
    Ref<SceneObject> missionTitle, crashTitle;  // of the failed panel

    void VisitRefs(RefVisitor& v) override;

    void Start() override;
    // After the frame's calls, so a panel shown by a delayed call is filled before it is drawn.
    void AfterUpdate() override;

private:
    void Fill(const Lines& lines) const;

    double goAt_ = -1, endAt_ = -1;  // game time of "GO !" and of the ending step
    int coinsAtGo_ = 0;
    std::vector<bool> filled_;
};

}  // namespace ls
