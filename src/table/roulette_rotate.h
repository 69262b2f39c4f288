#pragma once
// RouletteRotate: turns the wheel's rotor about its own up axis every physics step, in every
// screen state. With a kinematic body on the same object, the rotor pushes the ball as it turns.

#include "platform/scene/behaviour.h"

class RouletteRotate : public plat::Cloneable<RouletteRotate, plat::Behaviour> {
  public:
    float rotateSpeed = 0.0f;  // degrees per physics step

    void fixed_update() override;
};
