#pragma once
// Keeps the ride's records: from "GO !" it times the ride, and at the ending step the race
// manager calls RideEnded within the store step that saves the ride's end, so the records it
// beats are saved with the rest. Its outcome is what the end panels and the report show.
#include <functional>

#include "core/behaviour.h"
#include "world/ride_kind.h"
#include "world/ride_records.h"

namespace ls {

class RideRecordKeeper : public Behaviour {
  public:
    LS_COMPONENT(RideRecordKeeper)

    int road = 0;  // the environment this scene rides
    // Called when the ride's distance or time record falls, after the records are written.
    std::function<void(const RideKind&)> onNewBest;

    // The ending step: takes the ride's figures and keeps what they beat. Once a ride.
    void RideEnded(bool complete);

    const RideKind& kind() const { return kind_; }
    bool taken() const { return taken_; }
    // The records as the ride left them: after its ending, or as stored while it runs.
    const RecordOutcome& outcome() const { return outcome_; }
    const RideFigures& figures() const { return figures_; }
    // Seconds ridden from "GO !" to the ending (or to now while riding).
    double ridingSeconds() const;

    void Start() override;
    void AfterUpdate() override;

  private:
    RideKind kind_;
    RecordOutcome outcome_;
    RideFigures figures_;
    bool taken_ = false;
    int coinsAtStart_ = 0;
    double goAt_ = -1, endAt_ = -1;  // game time of "GO !" and of the ending step
};

}  // namespace ls
