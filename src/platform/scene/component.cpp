/*
 * Turns changes of the enabled flag and of the object's shown state into hook calls that fire when
 * the combined state flips.
 */
#include "platform/scene/component.h"

#include "platform/scene/object.h"
#include "platform/scene/scene.h"

namespace plat {

World& Component::world() const {
    return object_->world();
}

bool Component::active_and_enabled() const {
    // object_ is null until the component is attached; until then it counts as not live.
    return enabled_ && object_ && object_->active_in_hierarchy();
}

void Component::set_enabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before the scene wakes no behaviour hook runs here; Scene::wake() later activates the
    // behaviours that are enabled and shown.
    if (auto* b = dynamic_cast<Behaviour*>(this);
        b && object_->scene().woken() && object_->active_in_hierarchy()) {
        if (enabled)
            object_->scene().activate_behaviour(*b);
        else
            object_->scene().deactivate_behaviour(*b);
    }
    update_liveness();
}

void Component::update_liveness() {
    const bool live = active_and_enabled();
    if (live == live_) return;
    live_ = live;
    if (live)
        on_live();
    else
        on_unlive();
}

}  // namespace plat
