/*
 * Throws bursts of sparks from a fixed pool of images, each paired by index with a Spark record in
 * _state. Enabling hides the images and resets the records; each update then counts down to the
 * next burst before it moves, fades and shrinks the live sparks. Burst takes slots in rotation
 * through _next, so a small pool reuses sparks still in flight.
 */
#include "rewards/firework.h"

#include <cmath>

#include "platform/loop/world.h"
#include "platform/scene/object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

void UIFirework::on_enable() {
    _state.assign(sparks.size(), Spark{});
    for (plat::Image* s : sparks)
        if (s) s->object().set_active(false);
    // Zero makes the first update burst at once.
    _untilBurst = 0.0f;
}

void UIFirework::on_disable() {
    for (plat::Image* s : sparks)
        if (s) s->object().set_active(false);
}

void UIFirework::Burst() {
    if (sparks.empty()) return;
    const glm::vec2 at{(_random.value() * 2.0f - 1.0f) * area.x,
                       (_random.value() * 2.0f - 1.0f) * area.y};
    const glm::vec4 colour =
        colours.empty()
            ? glm::vec4(1.0f)
            : colours[static_cast<size_t>(_random.range(0, static_cast<int>(colours.size())))];
    for (int i = 0; i < sparksPerBurst; ++i) {
        const size_t k = _next;
        _next = (_next + 1) % sparks.size();
        plat::Image* image = sparks[k];
        if (!image) continue;
        // With 24 sparks each has a 15 degree slice and starts in its first half: spark 1 flies
        // between 15 and 22.5 degrees.
        const float a = 6.2831853f * (static_cast<float>(i) + _random.value() * 0.5f) /
                        static_cast<float>(sparksPerBurst);
        const float v = speed * (0.55f + 0.45f * _random.value());
        _state[k] = {glm::vec2(std::cos(a), std::sin(a)) * v, 0.0f, true};
        if (auto* rt = image->object().get<plat::RectTransform>()) rt->set_anchored_position(at);
        image->color = colour;
        image->object().set_active(true);
    }
}

void UIFirework::update() {
    const float dt = static_cast<float>(world().time().delta_time());
    _untilBurst -= dt;
    if (_untilBurst <= 0.0f) {
        Burst();
        // Added, not assigned, so the overshoot carries over: at -0.02 the next wait is 0.43 s.
        _untilBurst += burstEvery;
    }
    for (size_t k = 0; k < sparks.size() && k < _state.size(); ++k) {
        Spark& s = _state[k];
        plat::Image* image = sparks[k];
        if (!s.live || !image) continue;
        s.age += dt;
        if (s.age >= lifetime) {
            s.live = false;
            image->object().set_active(false);
            continue;
        }
        s.velocity.y += gravity * dt;
        // Drag leaves 35% of the speed after a second, whatever the frame rate.
        s.velocity *= std::pow(0.35f, dt);
        if (auto* rt = image->object().get<plat::RectTransform>())
            rt->set_anchored_position(glm::vec2(rt->anchored_position()) + s.velocity * dt);
        const float u = s.age / lifetime;
        // Halfway through its life a spark has alpha 0.75 and scale 0.7.
        image->color.a = 1.0f - u * u;
        const float size = 1.0f - 0.6f * u;
        image->object().set_local_scale({size, size, 1.0f});
    }
}

void UIFirework::remap(const plat::CloneMap& map) {
    for (plat::Image*& s : sparks) s = map.map(s);
}
