/*
 * Turns the stored mode into the kind records are kept under, and that kind into a ghost file
 * name.
 */
#include "world/ride_kind.h"

#include "world/stored_choices.h"

namespace ls {

RideKind StoredRideKind(const Store& store, int road) {
    switch (StoredMode(store)) {
        case 0:
            // The road is dropped here, so a stage's record is the same on whichever road.
            return {RideKind::Type::Stage, StoredSelectedStage(store)};
        case 2:
            return {RideKind::Type::TimeTrial, road};
        // Any other mode number, even an unexpected one, counts as endless.
        default:
            return {RideKind::Type::Endless, road};
    }
}

std::string GhostFileName(const RideKind& kind) {
    const std::string n = std::to_string(kind.index);
    switch (kind.type) {
        case RideKind::Type::Stage:
            return "stage" + n + ".ghost";
        case RideKind::Type::TimeTrial:
            return "trial-road" + n + ".ghost";
        case RideKind::Type::Endless:
            break;
    }
    return "endless-road" + n + ".ghost";
}

}  // namespace ls
