// The world moved back by the floating origin: every body and collider is taken to its new place
// at once, keeping its velocity, as for any object that game code moves.
#include "core/physics/physics_world_impl.h"

namespace ls {

void PhysicsWorld::TakeMovedScene() {
    impl_->Sync();
}

}  // namespace ls
