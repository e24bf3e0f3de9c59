/*
 * Reads a ride kind's records from the store and writes back those a finished ride beats.
 * KeepRecords starts with StoredRecords, compares the ride with that snapshot and returns both
 * states, so the caller can show the result without reading the store again. The kind picks the
 * keys, and fields a kind does not use stay 0.
 */
#include "world/ride_records.h"

#include <algorithm>

#include "core/keys.h"

namespace ls {

namespace {

// A damaged save may hold anything: a record that is not a positive finite number is none.
double ReadBest(const Store& store, const std::string& key) {
    const double v = store.GetFloat(key);
    // NaN fails the first comparison and infinity the second, so both read as no record.
    return v > 0 && v < 1e12 ? v : 0;
}

// A negative count would let a ride with 0 passes or coins beat it.
int ReadCount(const Store& store, const std::string& key) { return std::max(0, store.GetInt(key)); }

}  // namespace

Records StoredRecords(const Store& store, const RideKind& kind) {
    Records r;
    switch (kind.type) {
        case RideKind::Type::Stage:
            r.best = ReadBest(store, keys::BestStageTimeKey(kind.index));
            r.bestCoins = ReadCount(store, keys::BestStageCoinsKey(kind.index));
            break;
        case RideKind::Type::Endless:
            r.best = ReadBest(store, keys::BestDistanceKey(kind.index));
            r.bestPasses = ReadCount(store, keys::BestPassesKey(kind.index));
            break;
        case RideKind::Type::TimeTrial:
            r.best = ReadBest(store, keys::BestTrialDistanceKey(kind.index));
            break;
    }
    return r;
}

RecordOutcome KeepRecords(Store& store, const RideKind& kind, const RideFigures& ride) {
    RecordOutcome o;
    o.before = StoredRecords(store, kind);
    o.after = o.before;
    // The store keeps floats, so figures are rounded the same way before comparing. A distance of
    // 61.3 is stored as about 61.2999992; unrounded, the same distance again would count as a new
    // best.
    const auto asStored = [](double v) { return static_cast<double>(static_cast<float>(v)); };
    switch (kind.type) {
        case RideKind::Type::Stage:
            // Leaves after equal to before and writes nothing.
            if (!ride.complete) break;
            // A time is kept to the float the store holds; the same time again is no new best.
            if (ride.seconds > 0 && (!o.before.any() || asStored(ride.seconds) < o.before.best)) {
                o.after.best = asStored(ride.seconds);
                o.newBest = true;
                store.SetFloat(keys::BestStageTimeKey(kind.index),
                               static_cast<float>(ride.seconds));
            }
            // Judged apart from the time: a slower ride can still raise the coins, and that does
            // not set newBest.
            if (ride.coins > o.before.bestCoins) {
                o.after.bestCoins = ride.coins;
                store.SetInt(keys::BestStageCoinsKey(kind.index), ride.coins);
            }
            break;
        case RideKind::Type::Endless:
            // With no record yet, best is 0, so any distance above 0 sets the first one.
            if (asStored(ride.distance) > o.before.best) {
                o.after.best = asStored(ride.distance);
                o.newBest = true;
                store.SetFloat(keys::BestDistanceKey(kind.index),
                               static_cast<float>(ride.distance));
            }
            if (ride.passes > o.before.bestPasses) {
                o.after.bestPasses = ride.passes;
                o.newBestPasses = true;
                store.SetInt(keys::BestPassesKey(kind.index), ride.passes);
            }
            break;
        case RideKind::Type::TimeTrial:
            if (asStored(ride.distance) > o.before.best) {
                o.after.best = asStored(ride.distance);
                o.newBest = true;
                store.SetFloat(keys::BestTrialDistanceKey(kind.index),
                               static_cast<float>(ride.distance));
            }
            break;
    }
    return o;
}

}  // namespace ls
