/*
 * Simulates particles on the CPU. The per-frame tick walks the systems registered for a world and
 * advances each one: bursts and the steady rate create particles first, then everything alive
 * moves, ages and is dropped once its lifetime is over. Both ways of emitting end in the same
 * spawn step, which enforces the capacity. Going live registers a system and leaving unregisters
 * it, so only live systems are ticked. Random values come from one generator per system, so the
 * order of the draws decides what a fixed seed produces.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "platform/loop/world.h"
#include "platform/render/quality.h"
#include "platform/render/render_registry.h"
#include "platform/render/texture.h"
#include "platform/scene/object.h"

namespace plat {
namespace {
// Shared by all systems; the atomic add hands each caller a different starting state.
std::atomic<uint64_t> seed_counter{0x9e3779b97f4a7c15ull};

uint64_t splitmix(uint64_t& state) {
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
}  // namespace

// A zero state means not seeded yet. Keeping the top 24 bits lets a float hold the value exactly,
// so the result stays in [0, 1) and never rounds up to 1.
float ParticleSystem::random01() {
    if (rng_ == 0) rng_ = seed ? seed : seed_counter.fetch_add(0x632be59bd9b4e019ull);
    return static_cast<float>(splitmix(rng_) >> 40) / static_cast<float>(1ull << 24);
}

// A positive request yields at least one particle: 5 at scale 0.5 rounds from 2.5 to 3, and 1
// stays 1.
int ParticleSystem::scaled(int count) const {
    if (count <= 0) return 0;
    const float s = render_quality(world().device().quality_preset).particle_scale;
    return std::max(1, static_cast<int>(std::lround(count * s)));
}

// Particles already alive are kept; only the cycle position, the fractional carry and the burst
// index start over.
void ParticleSystem::play() {
    playing_ = true;
    cycle_time_ = 0.0f;
    emit_carry_ = 0.0f;
    next_burst_ = 0;
}

void ParticleSystem::stop(bool clear) {
    playing_ = false;
    if (clear) particles_.clear();
}

// The offset is drawn once per call, so the whole burst shares one centre. This works whether or
// not the system is playing.
void ParticleSystem::emit(int count) {
    const glm::vec3 jitter{(random01() * 2 - 1) * burst_offset.x,
                           (random01() * 2 - 1) * burst_offset.y,
                           (random01() * 2 - 1) * burst_offset.z};
    spawn(scaled(count), jitter);
}

// Expects a count already scaled for quality; here only the capacity is scaled, so 256 at scale
// 0.5 allows 128 live particles.
void ParticleSystem::spawn(int count, glm::vec3 centre) {
    const int capacity = std::max(
        1, static_cast<int>(max_particles *
                            render_quality(world().device().quality_preset).particle_scale));
    const glm::mat4& m = object().world_matrix();
    const glm::mat3 axes = glm::mat3(m);
    const float spread = glm::radians(std::clamp(spread_degrees, 0.0f, 180.0f));
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < capacity; ++i) {
        // A uniform direction in the cone around +Y: cos(theta) uniform in [cos(spread), 1].
        const float cos_t = 1.0f - random01() * (1.0f - std::cos(spread));
        // Rounding can push the difference slightly below zero, which would make the root NaN.
        const float sin_t = std::sqrt(std::max(0.0f, 1.0f - cos_t * cos_t));
        const float phi = random01() * glm::two_pi<float>();
        const glm::vec3 dir{sin_t * std::cos(phi), cos_t, sin_t * std::sin(phi)};
        glm::vec3 offset{0.0f};
        if (emit_radius > 0.0f) {
            const glm::vec3 r{random01() * 2 - 1, random01() * 2 - 1, random01() * 2 - 1};
            offset = r * emit_radius;
        }
        const float speed = glm::mix(start_speed.x, start_speed.y, random01());
        Particle p;
        p.age = 0.0f;
        // The floor keeps the lifetime above zero, because colour and size divide by it.
        p.lifetime = std::max(0.01f, glm::mix(lifetime.x, lifetime.y, random01()));
        if (world_space) {
            p.position = glm::vec3(m * glm::vec4(centre + offset, 1.0f));
            // Normalizing removes the object's scale, so the speed stays in world units.
            p.velocity = glm::normalize(axes * dir) * speed;
        } else {
            p.position = centre + offset;
            p.velocity = dir * speed;
        }
        particles_.push_back(p);
    }
}

void ParticleSystem::update(float dt) {
    if (dt < 0.0f) dt = 0.0f;
    if (playing_) {
        // A zero or negative duration would keep the loop below from ever finishing.
        const float cycle = std::max(duration, 1e-3f);
        // May run past the cycle end. With a cycle of 1, a position of 0.9 and dt 0.3 it is 1.2:
        // bursts left before 1 fire, then it wraps to 0.2 and bursts up to 0.2 fire.
        float t_end = cycle_time_ + dt;
        // Bursts due within this tick, across cycle ends when looping.
        while (true) {
            // A burst timed at or after the cycle end never fires and holds back those listed
            // behind it.
            while (next_burst_ < bursts.size() && bursts[next_burst_].time <= t_end &&
                   bursts[next_burst_].time < cycle) {
                emit(bursts[next_burst_].count);
                ++next_burst_;
            }
            if (t_end < cycle) break;
            if (!looping) {
                playing_ = false;
                break;
            }
            t_end -= cycle;
            next_burst_ = 0;
        }
        cycle_time_ = std::min(t_end, cycle);
        if (playing_ && emission_rate > 0.0f) {
            // The rate itself is scaled: rounding each tick's few particles would undo it.
            const float scale = render_quality(world().device().quality_preset).particle_scale;
            // The fraction carries over between ticks: 0.5 particles per tick gives one every
            // second tick.
            emit_carry_ += emission_rate * scale * dt;
            const int n = static_cast<int>(emit_carry_);
            emit_carry_ -= n;
            // Calls spawn directly, since emit would scale the count again and add the burst
            // offset.
            if (n > 0) spawn(n, glm::vec3(0.0f));
        }
    }
    // The object's axes turn gravity into its space for local-space particles.
    glm::vec3 g = gravity;
    if (!world_space) g = glm::inverse(glm::mat3(object().world_matrix())) * gravity;
    // Clamped so that strong drag over a long step stops a particle instead of reversing it.
    const float keep = std::max(0.0f, 1.0f - drag * dt);
    for (auto& p : particles_) {
        p.age += dt;
        // Velocity is updated before position, so the move uses the new velocity.
        p.velocity = p.velocity * keep + g * dt;
        p.position += p.velocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
}

glm::vec4 ParticleSystem::color_of(const Particle& p) const {
    return glm::mix(start_color, end_color, std::clamp(p.age / p.lifetime, 0.0f, 1.0f));
}

float ParticleSystem::size_of(const Particle& p) const {
    return glm::mix(start_size, end_size, std::clamp(p.age / p.lifetime, 0.0f, 1.0f));
}

glm::vec3 ParticleSystem::world_position(const Particle& p) const {
    if (world_space) return p.position;
    return glm::vec3(object().world_matrix() * glm::vec4(p.position, 1.0f));
}

void ParticleSystem::update_all(World& world, float dt) {
    RenderRegistry* reg = RenderRegistry::find(world);
    if (!reg) return;
    const uint64_t frame = world.time().frame_count();
    const auto& systems = reg->particle_systems();
    for (size_t i = 0; i < systems.size(); ++i) {
        ParticleSystem* ps = systems[i];
        // The stamp starts at UINT64_MAX, so frame 0 is still ticked.
        if (ps->last_tick_frame_ == frame) continue;
        ps->last_tick_frame_ = frame;
        ps->update(dt);
    }
}

void ParticleSystem::on_live() {
    RenderRegistry::add(world(), this);
    particles_.clear();
    // Without a seed of its own, every showing (and every copy of a template) draws afresh.
    if (seed == 0) rng_ = seed_counter.fetch_add(0x632be59bd9b4e019ull);
    if (play_on_show) play();
}

void ParticleSystem::on_unlive() {
    RenderRegistry::remove(world(), this);
    particles_.clear();
    playing_ = false;
}

std::shared_ptr<Texture> default_particle_texture() {
    // Built on the first call, then the same texture is returned to every caller.
    static const std::shared_ptr<Texture> tex = [] {
        constexpr int kSize = 64;
        // Clear pixels are white too, so linear filtering does not darken the rim.
        auto t = std::make_shared<Texture>(kSize, kSize, glm::u8vec4(255, 255, 255, 0));
        t->name = "particle-dot";
        t->filter = TextureFilter::Linear;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                // Maps pixel centres to -1..1: x = 0 gives about -0.984 and x = 63 about 0.984.
                const float dx = (x + 0.5f) / kSize * 2 - 1, dy = (y + 0.5f) / kSize * 2 - 1;
                const float r = std::sqrt(dx * dx + dy * dy);
                // A bright core with a soft halo reads as a glowing spark when added up.
                const float core = std::clamp(1.0f - r * 2.5f, 0.0f, 1.0f);
                const float halo = std::pow(std::clamp(1.0f - r, 0.0f, 1.0f), 2.0f);
                // The centre sums to 1.3 and is clamped to 1; at r = 0.5 only the halo is left,
                // giving 0.175.
                const float a = std::clamp(core * 0.6f + halo * 0.7f, 0.0f, 1.0f);
                t->set_pixel(x, y, {255, 255, 255, static_cast<uint8_t>(a * 255 + 0.5f)});
            }
        return t;
    }();
    return tex;
}

}  // namespace plat
