#pragma once
// AnimationSystem: advances every animator once per frame. (Filled in by the animation module.)

namespace plat {

class World;

class AnimationSystem {
public:
    explicit AnimationSystem(World& world) : world_(world) {}
    void update(double dt, double real_dt);

private:
    World& world_;
};

}  // namespace plat
