#include "ride/ghost_recorder.h"

#include <cmath>

#include "core/data_folder.h"
#include "core/game.h"
#include "ride/bike_controller.h"
#include "ride/ghost_file.h"

namespace ls {

float BodyLean(const Transform& root, const Transform& body) {
    const Quat q = glm::inverse(root.rotation()) * body.rotation();
    // The roll about forward (z) of a rotation that is mostly a roll.
    return glm::degrees(2.0f * std::atan2(q.z, q.w));
}

void GhostRecorder::PhysicsStep() {
    if (stopped_) return;
    // A step without a bike repeats the last sample, so the samples keep counting the steps.
    if (const BikeController* bike = BikeController::instance) {
        const Transform& root = bike->object().transform();
        const Vec3 p = root.position();
        last_.x = p.x;
        last_.y = p.y;
        last_.z = static_cast<double>(p.z) - game().origin().shifted();
        last_.lean = bike->carBody ? BodyLean(root, bike->carBody->transform()) : 0;
    }
    if (!path_.Add(last_)) stopped_ = true;
}

bool GhostRecorder::Keep(const RideKind& kind, int bike, double best) {
    stopped_ = true;
    if (game().dataDir().empty()) return false;
    GhostFile ghost;
    ghost.kind = kind;
    ghost.bike = bike;
    ghost.stepMicros = static_cast<uint32_t>(std::lround(game().clock().fixedDeltaTime * 1e6));
    ghost.best = best;
    ghost.samples = path_.samples();
    ghost.path = path_.bytes();
    DataFolder folder(Folder(game().dataDir()));
    const std::string name = GhostFileName(kind);
    if (folder.WriteAllBytes(name, EncodeGhostFile(ghost))) return true;
    log().Error("cannot write the ghost " + (folder.Root() / name).string());
    return false;
}

}  // namespace ls
