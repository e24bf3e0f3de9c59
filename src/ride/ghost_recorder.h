#pragma once
// Records the player's bike at every physics step of the ride, from the scene's first step, so
// that sample n of a path is where the bike was at step n of its ride; the ghost of a later ride
// plays the samples back step by step alongside. Keep() stores the path so far as the ghost of
// a ride kind.
#include <filesystem>

#include "core/behaviour.h"
#include "core/transform.h"
#include "ride/ghost_path.h"
#include "world/ride_kind.h"

namespace ls {

class GhostRecorder : public Behaviour {
  public:
    LS_COMPONENT(GhostRecorder)

    // About three hours of riding; a longer ride's ghost ends there.
    static constexpr size_t kCapacityBytes = size_t{3} << 20;

    GhostRecorder() : path_(kCapacityBytes) {}

    // Writes `<data dir>/ghosts/<kind's file>` at once and atomically (the old ghost or the new,
    // never a part); false, with an error line, when it cannot. Recording stops: the path ends
    // with the ride.
    bool Keep(const RideKind& kind, int bike, double best);
    const GhostPathWriter& path() const { return path_; }

    // The ghosts folder of a data folder.
    static std::filesystem::path Folder(const std::filesystem::path& dataDir) {
        return dataDir / "ghosts";
    }

    void PhysicsStep() override;

  private:
    GhostPathWriter path_;
    GhostSample last_;
    bool stopped_ = false;
};

// The lean of a bike's leaning body against its upright root, in degrees, positive to the left.
float BodyLean(const Transform& root, const Transform& body);

}  // namespace ls
