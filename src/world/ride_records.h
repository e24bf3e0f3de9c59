#pragma once
// The saved records of every ride kind, and how a finished ride beats them. The caller holds
// the store step the ride's end is saved in, so a record and the rest of that end reach the
// disk together.
#include "core/store.h"
#include "world/ride_kind.h"

namespace ls {

// What a ride did by its ending step.
struct RideFigures {
    double distance = 0;  // metres
    int passes = 0;
    double seconds = 0;  // from "GO !" to the ending
    int coins = 0;       // earned this ride
    bool complete = false;
};

// A kind's records; 0 where none is kept yet.
struct Records {
    double best = 0;     // metres, or seconds for a stage
    int bestPasses = 0;  // endless rides
    int bestCoins = 0;   // stages
    bool any() const { return best > 0; }
};

// What a ride's end did to its kind's records.
struct RecordOutcome {
    Records before, after;
    bool newBest = false;        // the distance or the time fell
    bool newBestPasses = false;  // an endless ride's passes
};

Records StoredRecords(const Store& store, const RideKind& kind);
// Writes each record the ride beats. Only a completed ride has a stage time; a stage's coins
// count with its completion.
RecordOutcome KeepRecords(Store& store, const RideKind& kind, const RideFigures& ride);

}  // namespace ls
