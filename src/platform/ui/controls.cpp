/*
 * Keeps a slider's value and its drawn parts in step, fades graphics by the groups above them, and
 * registers scroll views with the world's interface.
 */
#include "platform/ui/controls.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/loop/world.h"
#include "platform/scene/object.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace plat {

float Graphic::effective_alpha() const {
    float a = color.a;
    // The walk starts at the object itself, so its own group counts too: alpha 0.8 under two
    // groups of 0.5 gives 0.2.
    for (const Object* o = &object(); o; o = o->parent())
        if (auto* g = o->get<CanvasGroup>()) a *= g->alpha;
    return a;
}

void Slider::set_value(float v, bool notify) {
    v = std::clamp(v, min_value, max_value);
    const bool changed = v != value_;
    value_ = v;
    // An empty range counts as 0, which avoids dividing by zero. The parts below are refreshed
    // even when the value is unchanged; only the callback needs a change.
    const float u = max_value > min_value ? (v - min_value) / (max_value - min_value) : 0.0f;
    if (RectTransform* self = object().get<RectTransform>()) {
        if (fill) fill->size.x = self->size.x * u;
        if (handle)
            handle->set_anchored_position(
                glm::vec2(self->size.x * (u - 0.5f), handle->anchored_position().y));
    }
    if (percent_label) percent_label->set_text(std::to_string(std::lround(u * 100.0f)) + "%");
    if (changed && notify && on_value_changed) on_value_changed(v);
}

void Slider::step(int direction) {
    const float by = kStepShare * (max_value - min_value);
    if (by <= 0.0f || direction == 0) return;
    // To the next whole step, so a dragged 0.73 goes to 0.8 or 0.7, not to 0.83 or 0.63.
    const float at = (value_ - min_value) / by;
    // The 1e-3 absorbs rounding: a value stored as 6.9999995 steps still goes up to 8, where a
    // bare floor would give 7 and hardly move.
    const float to = direction > 0 ? std::floor(at + 1e-3f) + 1.0f : std::ceil(at - 1e-3f) - 1.0f;
    set_value(min_value + to * by);
    end_drag();
}

void Slider::remap(const CloneMap& map) {
    fill = map.map(fill);
    handle = map.map(handle);
    percent_label = map.map(percent_label);
}

void ScrollView::remap(const CloneMap& map) {
    content = map.map(content);
}

void ScrollView::on_attach() {
    world().ui().add(this);
}

}  // namespace plat
