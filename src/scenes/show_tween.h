#pragma once
// ShowTween: fades (and gently scales) a screen in each time it is shown, for screens that the
// game shows and hides directly rather than through an animator (the chip selection screen,
// the privacy notice). Needs a CanvasGroup on the same object.

#include "platform/scene/behaviour.h"

namespace plat {
class CanvasGroup;
}

namespace scenes {

class ShowTween : public plat::Cloneable<ShowTween, plat::Behaviour> {
  public:
    float seconds = 0.25f;     // length of the fade, real time
    float startScale = 0.96f;  // the scale it grows from to 1
    // The element that scales (the screen's panel); none: nothing scales.
    plat::Object* panel = nullptr;

    void on_enable() override;
    void update() override;
    void remap(const plat::CloneMap& map) override;

  private:
    void Apply(float u);
    float elapsed_ = 0.0f;
    bool done_ = true;
};

}  // namespace scenes
