#pragma once
// ParticleSystem: small CPU particles drawn as camera-facing, additively blended sprites
// (fireworks, sparkles). Simulated and drawn only while the component is live (enabled on an
// object shown in the hierarchy); hiding the object clears its particles.
//
// Particles leave along the object's +Y within a cone of `spread_degrees`. The tick is
// ParticleSystem::update_all(world, dt), once per frame; the window renderer calls it before
// drawing, and a second call in the same world frame does nothing. The system draws from its
// own random generator so showing effects never changes the game's seeded random draws.
// Capacity is fixed (`max_particles`); emissions beyond it are dropped.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/scene/component.h"

namespace plat {

class Texture;
class World;

struct Particle {
    glm::vec3 position;  // world space, or object space when !world_space
    glm::vec3 velocity;  // units per second, same space
    float age;           // seconds
    float lifetime;      // seconds
};

// `count` particles at once, `time` seconds into each cycle of `duration`; list them in order
// of time.
struct ParticleBurst {
    float time = 0.0f;
    int count = 10;
};

class ParticleSystem : public Cloneable<ParticleSystem> {
  public:
    // Emission.
    int max_particles = 256;
    float emission_rate = 0.0f;  // particles per second while playing
    std::vector<ParticleBurst> bursts;
    float duration = 1.0f;  // seconds of one cycle
    bool looping = true;    // else stops emitting after one cycle
    bool play_on_show = true;
    // Each burst starts from a random point of this box (half sizes, object axes), so the
    // bursts of a firework scatter over the sky.
    glm::vec3 burst_offset{0.0f};
    float emit_radius = 0.0f;  // particles start within this sphere around the burst point

    // Motion, world units and seconds.
    glm::vec2 lifetime{1.0f, 1.5f};  // min, max
    glm::vec2 start_speed{1.0f, 2.0f};
    float spread_degrees = 25.0f;  // half angle of the cone around +Y; 180 = every direction
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    float drag = 0.0f;        // fraction of velocity lost per second
    bool world_space = true;  // else particles follow the object as it moves

    // Look, over each particle's life.
    glm::vec4 start_color{1.0f};  // sRGB, alpha 0..1
    glm::vec4 end_color{1.0f, 1.0f, 1.0f, 0.0f};
    float start_size = 0.2f;  // world units, the sprite's side
    float end_size = 0.05f;
    std::shared_ptr<Texture> texture;  // none: a soft round dot
    uint64_t seed = 0;                 // 0: fresh draws at every showing; else the same sequence

    // Restarts the cycle (the bursts at time 0 fire at the next tick) and emits from then on.
    void play();
    // Stops emitting; live particles finish their lives unless `clear`.
    void stop(bool clear = false);
    bool playing() const { return playing_; }
    // Emits `count` particles now (scaled by the quality preset), from a fresh burst point.
    void emit(int count);
    // Advances emission and motion by `dt` seconds.
    void update(float dt);

    const std::vector<Particle>& particles() const { return particles_; }
    // Colour and size of a particle at its age.
    glm::vec4 color_of(const Particle& p) const;
    float size_of(const Particle& p) const;
    // Where a particle is drawn, in world space.
    glm::vec3 world_position(const Particle& p) const;

    // Ticks every live system of the world by `dt` seconds, once per world frame.
    static void update_all(World& world, float dt);

  protected:
    void on_live() override;
    void on_unlive() override;

  private:
    float random01();
    int scaled(int count) const;
    void spawn(int count, glm::vec3 centre);

    std::vector<Particle> particles_;
    bool playing_ = false;
    float cycle_time_ = 0.0f;
    float emit_carry_ = 0.0f;
    size_t next_burst_ = 0;
    uint64_t rng_ = 0;
    uint64_t last_tick_frame_ = UINT64_MAX;
};

// A 64 x 64 soft white dot with alpha falling off towards the edge; shared.
std::shared_ptr<Texture> default_particle_texture();

}  // namespace plat
