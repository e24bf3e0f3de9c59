#include "ride/ghost_rider.h"

#include "core/game.h"
#include "core/keys.h"

namespace ls {

bool GhostRider::Shown(const Store& store) {
    return store.GetInt(keys::kGhosts, keys::kFlagOn) == keys::kFlagOn;
}

// Sample n is where the bike was as step n began, which is where step n - 1 left it: the scene
// starts on sample 0, and each step shows the sample of the step after it, as the bike it races
// stands once the step has moved it.
void GhostRider::Start() {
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

void GhostRider::Place(const GhostSample& s) {
    const double z = s.z + game().origin().shifted();
    transform().SetPosition(
        {static_cast<float>(s.x), static_cast<float>(s.y), static_cast<float>(z)});
    if (body) body->transform().SetLocalRotation(Euler(0, 0, s.lean));
}

}  // namespace ls
