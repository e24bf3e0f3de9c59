#pragma once
// The rigid-body world of the running game (Bullet behind this interface).
namespace ls {

class Game;

class PhysicsWorld {
public:
    explicit PhysicsWorld(Game& game);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // One fixed step of `dt` seconds: apply the accumulated forces, integrate, then
    // deliver contact and trigger events.
    void Step(float dt);

private:
    Game& game_;
};

}  // namespace ls
