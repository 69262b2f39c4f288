#pragma once
// EventSystem: pointer input for the interface. (Filled in by the ui module.)

namespace plat {

class World;

class EventSystem {
public:
    explicit EventSystem(World& world) : world_(world) {}
    // Once per frame, after input: presses, clicks, slider and scroll drags.
    void process();

private:
    World& world_;
};

}  // namespace plat
