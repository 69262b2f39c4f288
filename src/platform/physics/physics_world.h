#pragma once
// PhysicsWorld: the Bullet world of one scene. (Filled in by the physics module.)

namespace plat {

class World;

class PhysicsWorld {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld();
    // One fixed step of `dt` seconds, then the trigger-stay and contact-start events.
    void step(double dt);

private:
    World& world_;
};

}  // namespace plat
