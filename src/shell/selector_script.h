#pragma once
// SelectorScript: the highlight bar under the shop's three kind tabs. MoveSelector starts a
// slide to a tab; each physics step covers a growing share of the distance left, so the bar
// eases in and lands exactly on the tab on the 24th step. A second call restarts the slide
// from wherever the bar is.

#include <glm/glm.hpp>

#include "platform/scene/behaviour.h"

namespace plat {
class RectTransform;
}

class SelectorScript : public plat::Cloneable<SelectorScript, plat::Behaviour> {
  public:
    // Growth of `t` per slide started, per physics step.
    static constexpr float kStep = 0.04f;
    // Past this the bar is put on its target and the slide ends.
    static constexpr float kEndT = 0.95f;

    bool move = false;                    // a slide is under way
    glm::vec3 target{0.0f};               // its end: an anchored position, canvas units
    plat::RectTransform* rect = nullptr;  // the bar
    float step = kStep;                   // growth of t per physics step
    float t = 0.0f;                       // the slide's parameter

    void start() override;
    void fixed_update() override;

    // Slides the bar to the horizontal position xPos (canvas units), keeping its y and z.
    void MoveSelector(float xPos);
};
