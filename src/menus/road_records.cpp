/*
 * Fills each road's labels from the stored mode's records; in mode 0 an empty record is used
 * instead of a lookup.
 */
#include "menus/road_records.h"

#include "ride/bike_controller.h"
#include "world/ride_records.h"
#include "world/stored_choices.h"

namespace ls {

void RoadRecords::Refresh() {
    const int mode = StoredMode(store());
    for (size_t road = 0; road < distances.size(); ++road) {
        const RideKind kind = StoredRideKind(store(), static_cast<int>(road));
        const Records r = mode == 0 ? Records{} : StoredRecords(store(), kind);
        // The length of distances sets the number of roads; captions and passes may be shorter, so
        // their indices are checked first.
        if (road < captions.size() && captions[road]) captions[road]->text = r.any() ? "BEST" : "";
        if (distances[road]) distances[road]->text = r.any() ? DistanceReadout(r.best) : "";
        if (road < passes.size() && passes[road])
            passes[road]->text = r.bestPasses > 0 ? std::to_string(r.bestPasses) + " PASSES" : "";
    }
}

}  // namespace ls
