#pragma once
// RigidBody: makes an object and the colliders on it and below it one moving body.
//
// A dynamic body is moved by the physics world and its pose is written back to the object
// after each fixed step; moving the object yourself teleports the body. A kinematic body
// follows its object's world pose each fixed step, and pushes what it touches with the
// velocity of that motion (a turning rotor carries a ball in its pockets).

#include <glm/glm.hpp>

#include "platform/physics/engine_handle.h"
#include "platform/scene/component.h"

namespace plat {

struct ColliderGroup;

enum class Constraints { None, FreezeAll };

class RigidBody : public Cloneable<RigidBody> {
  public:
    RigidBody() = default;

    // Kilograms.
    float mass() const { return mass_; }
    void set_mass(float kg);
    // Surface of every collider of the body (Bullet multiplies the two sides' values).
    float friction() const { return friction_; }
    void set_friction(float f);
    // Rolling and spinning friction are lengths (metres): resisting torque per newton pressing.
    float rolling_friction() const { return rolling_friction_; }
    void set_rolling_friction(float f);
    float spinning_friction() const { return spinning_friction_; }
    void set_spinning_friction(float f);
    float restitution() const { return restitution_; }
    void set_restitution(float r);
    // Fraction of velocity lost per second (0 to 1).
    float linear_damping() const { return linear_damping_; }
    float angular_damping() const { return angular_damping_; }
    void set_damping(float linear, float angular);
    // Swept collision for a small fast body: engages when it moves more than `motion_threshold`
    // metres in one sub-step, sweeping a sphere of `swept_radius`. 0 turns it off.
    void set_continuous(float motion_threshold, float swept_radius);

    // World velocity in metres per second; angular velocity in radians per second.
    glm::vec3 velocity() const;
    void set_velocity(const glm::vec3& v);
    glm::vec3 angular_velocity() const;
    void set_angular_velocity(const glm::vec3& w);
    // An impulse (kg m/s) at the centre of mass; it changes the velocity at once.
    void add_impulse(const glm::vec3& impulse);

    Constraints constraints() const { return constraints_; }
    void set_constraints(Constraints c);
    // A kinematic body has no velocity of its own: turning it on stops the body.
    bool kinematic() const { return kinematic_; }
    void set_kinematic(bool kinematic);

  protected:
    void on_live() override;
    void on_unlive() override;

  private:
    friend class PhysicsWorld;
    friend struct PhysicsAccess;
    void material_changed();

    float mass_ = 1.0f;
    float friction_ = 0.5f;
    float rolling_friction_ = 0.0f;
    float spinning_friction_ = 0.0f;
    float restitution_ = 0.0f;
    float linear_damping_ = 0.0f;
    float angular_damping_ = 0.05f;
    float ccd_threshold_ = 0.0f;
    float ccd_radius_ = 0.0f;
    Constraints constraints_ = Constraints::None;
    bool kinematic_ = false;
    // Held while the body is not built yet (or is being rebuilt).
    glm::vec3 velocity_{0.0f};
    glm::vec3 angular_velocity_{0.0f};
    EngineHandle<ColliderGroup> group_;
};

}  // namespace plat
