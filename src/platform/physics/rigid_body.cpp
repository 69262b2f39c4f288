/*
 * Keeps a body's settings in its own fields and copies them to Bullet when a body has been built,
 * so the setters also work before that. Friction, restitution, damping, swept collision and
 * constraints reach the live body at once through PhysicsAccess. Mass, the kinematic flag and
 * going live or not only notify the physics world that the structure changed. Velocities live in
 * both places: the getters prefer Bullet's value and fall back to the field.
 */
#include "platform/physics/rigid_body.h"

#include <algorithm>

#include "platform/loop/world.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/object.h"

namespace plat {
namespace {

// The Bullet body that moves this one, when it is built and dynamic.
btRigidBody* moving(const EngineHandle<ColliderGroup>& h) {
    // Null also covers a built group that is not dynamic; callers then change only their fields.
    ColliderGroup* g = h.get();
    if (!g || g->kind != ColliderGroup::Kind::Dynamic || !g->main) return nullptr;
    return g->main->body.get();
}

}  // namespace

void PhysicsAccess::apply_material(const RigidBody& b, btRigidBody& body) {
    body.setFriction(b.friction_);
    body.setRollingFriction(b.rolling_friction_);
    body.setSpinningFriction(b.spinning_friction_);
    body.setRestitution(b.restitution_);
}

// Sends the whole set from the fields each time, so a caller updates its field first and need not
// know which setting changed.
void PhysicsAccess::apply_motion_settings(const RigidBody& b, btRigidBody& body) {
    body.setDamping(b.linear_damping_, b.angular_damping_);
    body.setCcdMotionThreshold(b.ccd_threshold_);
    body.setCcdSweptSphereRadius(b.ccd_radius_);
    // A factor of 0 cancels the effect of forces and impulses on every axis, 1 leaves it whole.
    const btScalar free = b.constraints_ == Constraints::None ? 1 : 0;
    body.setLinearFactor(btVector3(free, free, free));
    body.setAngularFactor(btVector3(free, free, free));
}

// Reaches every part of the group, whatever its kind, since a body that is not dynamic still takes
// part in contacts.
void RigidBody::material_changed() {
    if (ColliderGroup* g = group_.get())
        for (auto& p : g->parts) PhysicsAccess::apply_material(*this, *p->body);
}

void RigidBody::set_mass(float kg) {
    // The floor keeps the division in add_impulse finite, and Bullet takes a mass of 0 as a static
    // body: set_mass(0) stores 0.0001.
    mass_ = std::max(1e-4f, kg);
    if (ColliderGroup* g = group_.get()) {
        g->stale = true;
        world().physics().structure_changed();
    }
}

void RigidBody::set_friction(float f) {
    friction_ = f;
    material_changed();
}

void RigidBody::set_rolling_friction(float f) {
    rolling_friction_ = f;
    material_changed();
}

void RigidBody::set_spinning_friction(float f) {
    spinning_friction_ = f;
    material_changed();
}

void RigidBody::set_restitution(float r) {
    restitution_ = r;
    material_changed();
}

void RigidBody::set_damping(float linear, float angular) {
    // Out-of-range input is clamped, not refused: (1.5, -0.2) is stored as 1 and 0.
    linear_damping_ = std::clamp(linear, 0.0f, 1.0f);
    angular_damping_ = std::clamp(angular, 0.0f, 1.0f);
    if (btRigidBody* b = moving(group_)) PhysicsAccess::apply_motion_settings(*this, *b);
}

void RigidBody::set_continuous(float motion_threshold, float swept_radius) {
    ccd_threshold_ = std::max(0.0f, motion_threshold);
    ccd_radius_ = std::max(0.0f, swept_radius);
    if (btRigidBody* b = moving(group_)) PhysicsAccess::apply_motion_settings(*this, *b);
}

glm::vec3 RigidBody::velocity() const {
    // Bullet's value comes first because gravity and contacts change it without passing through
    // the setters here.
    if (ColliderGroup* g = group_.get(); g && g->main)
        return to_glm(g->main->body->getLinearVelocity());
    if (ColliderGroup* g = group_.get(); g && !g->parts.empty())
        return to_glm(g->parts.front()->body->getLinearVelocity());
    return velocity_;
}

void RigidBody::set_velocity(const glm::vec3& v) {
    if (kinematic_) return;
    velocity_ = v;
    if (btRigidBody* b = moving(group_)) {
        b->setLinearVelocity(to_bt(v));
        // Setting a velocity does not wake a sleeping Bullet body; without this it could stay
        // where it is.
        b->activate(true);
    }
}

glm::vec3 RigidBody::angular_velocity() const {
    if (ColliderGroup* g = group_.get(); g && g->main)
        return to_glm(g->main->body->getAngularVelocity());
    if (ColliderGroup* g = group_.get(); g && !g->parts.empty())
        return to_glm(g->parts.front()->body->getAngularVelocity());
    return angular_velocity_;
}

void RigidBody::set_angular_velocity(const glm::vec3& w) {
    if (kinematic_) return;
    angular_velocity_ = w;
    if (btRigidBody* b = moving(group_)) {
        b->setAngularVelocity(to_bt(w));
        b->activate(true);
    }
}

void RigidBody::add_impulse(const glm::vec3& impulse) {
    // The frozen case must be stopped here: the branch without a Bullet body has no factor to
    // cancel the impulse.
    if (kinematic_ || constraints_ == Constraints::FreezeAll) return;
    if (btRigidBody* b = moving(group_)) {
        b->applyCentralImpulse(to_bt(impulse));
        b->activate(true);
        velocity_ = to_glm(b->getLinearVelocity());
    } else {
        // Same result as Bullet's, worked by hand: 6 kg m/s on 2 kg adds 3 m/s.
        velocity_ += impulse / mass_;
    }
}

void RigidBody::set_constraints(Constraints c) {
    constraints_ = c;
    // Bullet's factors only shape what comes next; a frozen body must also stop now.
    if (c == Constraints::FreezeAll) {
        velocity_ = angular_velocity_ = glm::vec3(0.0f);
        if (btRigidBody* b = moving(group_)) {
            b->setLinearVelocity(btVector3(0, 0, 0));
            b->setAngularVelocity(btVector3(0, 0, 0));
        }
    }
    // Runs for both values, so going back to None restores the factors; the velocities zeroed by a
    // freeze do not come back.
    if (btRigidBody* b = moving(group_)) PhysicsAccess::apply_motion_settings(*this, *b);
}

void RigidBody::set_kinematic(bool kinematic) {
    if (kinematic_ == kinematic) return;
    if (kinematic) {
        velocity_ = angular_velocity_ = glm::vec3(0.0f);
        // moving() looks at the kind the group was built with, not at kinematic_, so it still
        // finds the dynamic body here.
        if (btRigidBody* b = moving(group_)) {
            b->setLinearVelocity(btVector3(0, 0, 0));
            b->setAngularVelocity(btVector3(0, 0, 0));
        }
    }
    kinematic_ = kinematic;
    // The world compares the built kind with this flag at the next step, so turning it on
    // and off again in one go costs nothing.
    if (active_and_enabled()) world().physics().structure_changed();
}

// Also covers a kinematic flag changed while inactive, which set_kinematic does not report.
void RigidBody::on_live() {
    world().physics().structure_changed();
}
void RigidBody::on_unlive() {
    world().physics().structure_changed();
}

}  // namespace plat
