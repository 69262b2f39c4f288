/*
 * Slides a bar sideways to a requested position: MoveSelector sets the target and arms the slide,
 * and fixed_update runs it until t passes its end.
 */
#include "shell/selector_script.h"

#include "platform/ui/rect_transform.h"

void SelectorScript::start() {
    move = false;
}

void SelectorScript::MoveSelector(float xPos) {
    if (!rect) return;
    const glm::vec3 present = rect->anchored_position();
    target = {xPos, present.y, present.z};
    step = kStep;
    t = 0.0f;
    move = true;
}

void SelectorScript::fixed_update() {
    if (!move || !rect) return;
    t += step;
    // Mixes from the present position, not the starting one: with t at 0.04 and then 0.08, 96% and
    // then about 88% of the way is left.
    rect->set_anchored_position(glm::mix(rect->anchored_position(), target, t));
    if (t > kEndT) {
        rect->set_anchored_position(target);
        move = false;
        t = 0.0f;
    }
}
