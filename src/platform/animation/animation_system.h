#pragma once
// AnimationSystem: advances every live animator once per frame, after the routines.

#include <vector>

namespace plat {

class World;
class Animator;

class AnimationSystem {
  public:
    explicit AnimationSystem(World& world) : world_(world) {}
    void add(Animator* animator) { animators_.push_back(animator); }
    // dt: game time of the frame; real_dt: real time, for animators on unscaled time.
    void update(double dt, double real_dt);

  private:
    World& world_;
    std::vector<Animator*> animators_;
};

}  // namespace plat
