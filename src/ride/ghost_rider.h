#pragma once
// The record ride's ghost: a see-through copy of the bike that rode it, moved to the recorded
// sample at every physics step, from the scene's first. It has no body, collider or trigger and
// no tag, so nothing of the ride meets it, reads it or waits for it: a ride with a ghost is the
// same ride without one. At the end of its path it goes. Within a few metres of the camera it
// fades out, so that the helmet view, which starts inside it, sees the road and not its inside.
#include <optional>
#include <vector>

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
    float alpha = 0.5f;     // how see-through it is away from the camera
    // Metres from the camera: fully faded at `fadeNear` and nearer, `alpha` from `fadeFar` on.
    float fadeNear = 2.0f, fadeFar = 6.0f;

    void Start() override;
    void PhysicsStep() override;
    void AfterUpdate() override;

    uint32_t samplesLeft() const { return reader_ ? reader_->left() : ghost.samples; }

    // Whether the settings show ghosts: "Ghosts" 3, or never written.
    static bool Shown(const Store& store);

    // How see-through the copy is at `metres` from the camera.
    float AlphaAt(float metres) const;

  private:
    void Place(const GhostSample& sample);

    std::optional<GhostPathReader> reader_;  // over `ghost`, made at the start
    std::vector<MeshRenderer*> meshes_;      // the copy's, found at the start
};

}  // namespace ls
