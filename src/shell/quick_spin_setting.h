#pragma once
// QuickSpinSetting: the settings' QUICK SPIN toggle. On, the ball's recorded spin plays at
// double speed on the screen: the same recording (the same throw, the same physics), so the
// same number for the same seed, in half the time. Kept between runs under "QuickSpin" (1 on,
// 0 off; default off), written and flushed when it is toggled.

#include <memory>

#include "platform/scene/behaviour.h"

namespace plat {
class Image;
class Label;
struct Sprite;
}  // namespace plat
class SpinPlayback;

class QuickSpinSetting : public plat::Cloneable<QuickSpinSetting, plat::Behaviour> {
  public:
    static constexpr const char* kQuickSpinKey = "QuickSpin";
    // Recorded steps per fixed step when on.
    static constexpr int kQuickSteps = 2;

    SpinPlayback* playback = nullptr;  // the ball's playback
    // The toggle: its picture and caption show whether it is on.
    plat::Image* buttonImage = nullptr;
    plat::Label* caption = nullptr;
    std::shared_ptr<plat::Sprite> onSprite, offSprite;

    bool quickSpin = false;

    void awake() override;
    // The toggle: only on the settings screen.
    void ToggleQuickSpin();

  private:
    void Apply();
};
