/*
 * Picks the world's physics sub-step rate from how far the ball is from the rotor's axis and
 * whether it moves.
 */
#include "table/wheel/wheel_substeps.h"

#include <glm/glm.hpp>

#include "platform/loop/world.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/object.h"
#include "table/ball_controller.h"

void WheelSubsteps::fixed_update() {
    if (!ball || !axis) return;
    glm::vec3 d = ball->object().position() - axis->position();
    // Dropping the part along the axis leaves the distance from it, whatever the ball's height.
    d -= axis->up() * glm::dot(d, axis->up());
    const double rate = ball->isMoving && glm::length(d) <= rotorReach ? rotorRate : trackRate;
    plat::PhysicsWorld& physics = world().physics();
    if (physics.settings().substep_rate != rate) physics.set_substep_rate(rate);
}

void WheelSubsteps::remap(const plat::CloneMap& map) {
    ball = map.map(ball);
    axis = map.map(axis);
}
