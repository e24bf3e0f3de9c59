#include "core/physics/physics_world.h"

namespace ls {

PhysicsWorld::PhysicsWorld(Game& game) : game_(game) {}
PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::Step(float) { (void)game_; }

}  // namespace ls
