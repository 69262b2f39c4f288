/*
 * Every enable restarts a fade in real time, which update() advances until its length has passed;
 * both write their progress through Apply as group alpha and uniform panel scale.
 */
#include "scenes/show_tween.h"

#include <algorithm>

#include "platform/loop/world.h"
#include "platform/scene/object.h"
#include "platform/ui/graphic.h"

namespace scenes {
namespace {

float Smooth(float u) {
    u = std::clamp(u, 0.0f, 1.0f);
    return u * u * (3.0f - 2.0f * u);
}

}  // namespace

void ShowTween::on_enable() {
    elapsed_ = 0.0f;
    done_ = false;
    Apply(0.0f);
}

void ShowTween::update() {
    if (done_) return;
    elapsed_ += static_cast<float>(world().time().real_delta_time());
    // Testing the end before dividing lets a length of 0 finish at once, and the last step lands
    // on exactly 1.
    done_ = elapsed_ >= seconds;
    Apply(done_ ? 1.0f : Smooth(elapsed_ / seconds));
}

void ShowTween::Apply(float u) {
    // From a faint alpha, not 0: the screen takes touches from the first frame it shows.
    if (auto* group = object().get<plat::CanvasGroup>()) group->alpha = 0.05f + 0.95f * u;
    if (panel) {
        const float s = startScale + (1.0f - startScale) * u;
        panel->set_local_scale({s, s, 1.0f});
    }
}

void ShowTween::remap(const plat::CloneMap& map) {
    panel = map.map(panel);
}

}  // namespace scenes
