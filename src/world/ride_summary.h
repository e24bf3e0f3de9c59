#pragma once
// The ride in numbers on the failed and complete panels: distance, close passes, riding time,
// the coins this ride earned and the balance, filled in when a panel shows. The coins are read
// from the saved game then, so a pass scored between the ending and the panel counts in both
// figures alike. It also titles the end of an endless ride, which only a crash ends, as a crash
// rather than a failed mission, and then lists no reason: the title has said it.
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
        Ref<Label> distance, passes, time, coins, balance;
    };
    std::vector<Lines> panels;  // the failed and the complete panel
    Ref<SceneObject> missionTitle, crashTitle;  // of the failed panel
    Ref<SceneObject> reasons;                   // the failed panel's list of reasons

    void VisitRefs(RefVisitor& v) override;

    void Start() override;
    // After the frame's calls, so a panel shown by a delayed call is filled before it is drawn.
    void AfterUpdate() override;

private:
    void Fill(const Lines& lines) const;

    double goAt_ = -1, endAt_ = -1;  // game time of "GO !" and of the ending step
    int coinsAtStart_ = 0;           // the saved balance as the ride began
    std::vector<bool> filled_;
};

}  // namespace ls
