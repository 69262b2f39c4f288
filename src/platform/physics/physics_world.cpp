#include "platform/physics/physics_world.h"

namespace plat {

PhysicsWorld::PhysicsWorld(World& world) : world_(world) { (void)world_; }
PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::step(double) {}

}  // namespace plat
