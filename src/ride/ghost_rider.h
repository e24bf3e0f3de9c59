#pragma once
// The record ride's ghost: a see-through copy of the bike that rode it, moved to the recorded
// sample at every physics step, from the scene's first. It has no body, collider or trigger and
// no tag, so nothing of the ride meets it, reads it or waits for it: a ride with a ghost is the
// same ride without one. At the end of its path it goes.
#include <optional>

#include "core/behaviour.h"
#include "core/store.h"
#include "ride/ghost_file.h"
#include "ride/ghost_path.h"

namespace ls {

class GhostRider : public Behaviour {
  public:
    LS_COMPONENT(GhostRider)

    GhostFile ghost;
    Ref<SceneObject> body;  // the copy's leaning part

    void Start() override;
    void PhysicsStep() override;

    uint32_t samplesLeft() const { return reader_ ? reader_->left() : ghost.samples; }

    // Whether the settings show ghosts: "Ghosts" 3, or never written.
    static bool Shown(const Store& store);

  private:
    void Place(const GhostSample& sample);

    std::optional<GhostPathReader> reader_;  // over `ghost`, made at the start
};

}  // namespace ls
