#pragma once
// What a record is kept per: an endless ride or a time trial on one road, or one career stage
// (on whichever road). The two endless modes share their records: only a crash ends either.
#include <string>

#include "core/store.h"

namespace ls {

struct RideKind {
    enum class Type { Stage, Endless, TimeTrial };
    Type type = Type::Endless;
    int index = 0;  // the stage for Stage, the road otherwise

    bool operator==(const RideKind&) const = default;
    // A stage's record is its fastest completion; the others' the longest distance.
    bool bestIsTime() const { return type == Type::Stage; }
};

// The kind of a ride on `road` with the stored mode and stage, as the ride reads them.
RideKind StoredRideKind(const Store& store, int road);
// The kind's ghost file name inside the ghosts folder: "endless-road2.ghost", "stage4.ghost".
std::string GhostFileName(const RideKind& kind);

}  // namespace ls
