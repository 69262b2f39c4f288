#pragma once
// PhysicsWorld: the Bullet world of one scene.
//
// Each fixed step: bodies and colliders that went live or stopped being live are added or
// removed, kinematic bodies take their objects' poses, the world advances in sub-steps of
// 1 / substep_rate seconds (kinematic bodies move smoothly across them), dynamic bodies write
// their poses back, then the events go out: on_trigger_stay for every trigger overlapping a
// collider, on_contact_start for every pair of colliders that began touching. Nothing here
// reads a clock, and the sub-step is fixed, so the same inputs give the same motion.

#include <glm/glm.hpp>
#include <limits>
#include <memory>
#include <optional>

#include "platform/physics/collider.h"
#include "platform/physics/contact.h"
#include "platform/physics/rigid_body.h"

namespace plat {

class World;

struct PhysicsSettings {
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};  // metres per second squared
    double substep_rate = 240.0;            // Bullet steps per second of game time
    int solver_iterations = 10;
};

class PhysicsWorld {
  public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    const PhysicsSettings& settings() const { return settings_; }
    void set_settings(const PhysicsSettings& settings);
    void set_substep_rate(double hz);

    // One fixed step of `dt` seconds, then the trigger-stay and contact-start events.
    void step(double dt);

    // Nearest collider along the ray (triggers included); `direction` need not be unit.
    std::optional<RaycastHit> raycast(const glm::vec3& origin, const glm::vec3& direction,
                                      float max_distance = std::numeric_limits<float>::infinity());

    // Bullet collision objects in the world, for tests and benchmarks.
    int collision_object_count();
    // Fixed steps taken and Bullet sub-steps taken since the world began.
    uint64_t steps() const { return steps_; }
    uint64_t substeps() const { return substeps_; }

    struct Impl;

  private:
    friend class Collider;
    friend class RigidBody;
    // Component side: a collider or body went live or stopped being live, or changed in a
    // way that needs its Bullet objects made again at the next step.
    void collider_live(Collider& c, bool live);
    void structure_changed() { dirty_ = true; }
    void sync_structure();

    World& world_;
    PhysicsSettings settings_;
    std::unique_ptr<Impl> impl_;
    bool dirty_ = false;
    uint64_t steps_ = 0;
    uint64_t substeps_ = 0;
};

}  // namespace plat
