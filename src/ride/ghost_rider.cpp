#include "ride/ghost_rider.h"

#include <algorithm>

#include "core/game.h"
#include "core/keys.h"
#include "core/render_components.h"

namespace ls {

bool GhostRider::Shown(const Store& store) {
    return store.GetInt(keys::kGhosts, keys::kFlagOn) == keys::kFlagOn;
}

// Sample n is where the bike was as step n began, which is where step n - 1 left it: the scene
// starts on sample 0, and each step shows the sample of the step after it, as the bike it races
// stands once the step has moved it.
void GhostRider::Start() {
    object().GetComponentsInChildren(meshes_, true);
    reader_.emplace(ghost.path, ghost.samples);
    GhostSample s;
    if (reader_->Next(s)) Place(s);
}

void GhostRider::PhysicsStep() {
    GhostSample s;
    if (!reader_ || !reader_->Next(s)) {
        object().SetActive(false);
        return;
    }
    Place(s);
}

float GhostRider::AlphaAt(float metres) const {
    const float t = std::clamp((metres - fadeNear) / (fadeFar - fadeNear), 0.0f, 1.0f);
    return alpha * t * t * (3 - 2 * t);
}

// After the camera has moved for this frame, so the fade matches what is drawn.
void GhostRider::AfterUpdate() {
    const Camera* view = nullptr;
    for (const Camera* c : game().Shown<Camera>())
        if (c->enabled) {
            view = c;  // the one the renderer draws from
            break;
        }
    if (!view) return;
    const float a = AlphaAt(glm::length(view->transform().position() - transform().position()));
    for (MeshRenderer* m : meshes_) m->color.a = a;
}

void GhostRider::Place(const GhostSample& s) {
    const double z = s.z + game().origin().shifted();
    transform().SetPosition(
        {static_cast<float>(s.x), static_cast<float>(s.y), static_cast<float>(z)});
    if (body) body->transform().SetLocalRotation(Euler(0, 0, s.lean));
}

}  // namespace ls
