#pragma once
// The ride in numbers on the failed and complete panels: distance, close passes, riding time,
// the combos' and high-speed passes' bonuses, the coins this ride earned and the balance, filled
// in when a panel shows. The coins are read from the saved game then, so a pass scored between
// the ending and the panel counts in both figures alike. It also titles the end of an endless ride, which only a crash ends, as a crash
// rather than a failed mission, and then lists no reason: the title has said it. Beside the
// figure a ride kind keeps a record of, the record shows, or "NEW BEST" when this ride beat it.
#include <string>
#include <vector>

#include "core/behaviour.h"
#include "core/ui.h"

namespace ls {

class Label;
class SceneObject;
class PassBonuses;
class RideRecordKeeper;

class RideSummary : public Behaviour {
public:
    LS_COMPONENT(RideSummary)

    struct Lines {
        Ref<SceneObject> panel;
        Ref<Label> distance, passes, time, comboBonus, speedBonus, coins, balance;
        Ref<Label> bestDistance, bestPasses, bestTime;  // beside the figure of the same row
    };
    std::vector<Lines> panels;  // the failed and the complete panel
    Ref<SceneObject> missionTitle, crashTitle;  // of the failed panel
    Ref<SceneObject> reasons;                   // the failed panel's list of reasons
    Ref<RideRecordKeeper> records;              // the ride's records, when the scene keeps them
    Color recordColor{1, 1, 1, 0.6f}, newBestColor{1, 0.82f, 0.25f, 1};

    void VisitRefs(RefVisitor& v) override;

    // "NEW BEST", the record after "BEST ", or nothing when there is none to show.
    static std::string RecordText(bool newBest, bool any, const std::string& record);
    // m:ss, or m:ss.hh for a time a record is kept of.
    static std::string TimeText(double seconds, bool hundredths);

    void Start() override;
    // After the frame's calls, so a panel shown by a delayed call is filled before it is drawn.
    void AfterUpdate() override;

private:
    void Fill(const Lines& lines) const;
    static void FillBonuses(const Lines& lines, const PassBonuses* bonuses);
    void FillRecords(const Lines& lines) const;

    double goAt_ = -1, endAt_ = -1;  // game time of "GO !" and of the ending step
    int coinsAtStart_ = 0;           // the saved balance as the ride began
    std::vector<bool> filled_;
};

}  // namespace ls
