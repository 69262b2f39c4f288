#pragma once
// WheelSubsteps: sub-steps only where they are needed. While the ball runs out on the smooth
// track and apron, a coarse physics sub-step is exact enough; near the rotor, among frets
// 3 mm thick, a fine one keeps every bounce true; a ball lying in its pocket between rounds
// needs no fine one either. Sets the world's sub-step rate before each physics step.

#include "platform/scene/behaviour.h"

namespace plat {
class Object;
}
class BallController;

class WheelSubsteps : public plat::Cloneable<WheelSubsteps, plat::Behaviour> {
  public:
    BallController* ball = nullptr;
    plat::Object* axis = nullptr;  // the rotor
    float rotorReach = 0.30f;      // m from the axis: closer, the ball may meet the rotor
    double trackRate = 120.0;      // sub-steps per second on the track and apron
    double rotorRate = 240.0;      // near the rotor

    void fixed_update() override;
    void remap(const plat::CloneMap& map) override;
};
