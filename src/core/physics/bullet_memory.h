#pragma once
// Bullet's heap, recycled: blocks freed by the physics world go to per-size free lists and
// come back from there, so a warmed-up world steps without touching the system heap even as
// pairs of bodies start and stop overlapping.
namespace ls::physics {

// Routes Bullet's allocations through the recycling pools; idempotent. Must run before the
// first Bullet object is made.
void UseRecyclingBulletMemory();

}  // namespace ls::physics
