#pragma once
// UIFirework: bursts of sparks over the interface while its object is shown (the prize
// screen's celebration). The scene gives it the spark images, children of its object; each
// burst throws a share of them out from a random point of `area`, under gravity, fading.

#include <glm/glm.hpp>
#include <vector>

#include "platform/device/random.h"
#include "platform/scene/behaviour.h"

namespace plat {
class Image;
}

class UIFirework : public plat::Cloneable<UIFirework, plat::Behaviour> {
  public:
    std::vector<plat::Image*> sparks;  // children of this object
    std::vector<glm::vec4> colours;    // one drawn per burst
    glm::vec2 area{800.0f, 300.0f};    // half sizes of where bursts start (canvas units)
    float burstEvery = 0.45f;          // seconds
    int sparksPerBurst = 24;
    float speed = 520.0f;     // canvas units per second, at most
    float gravity = -620.0f;  // canvas units per second squared
    float lifetime = 1.1f;    // seconds

    void on_enable() override;
    void on_disable() override;
    void update() override;
    void remap(const plat::CloneMap& map) override;

  private:
    struct Spark {
        glm::vec2 velocity{0.0f};
        float age = 0.0f;
        bool live = false;
    };
    void Burst();
    std::vector<Spark> _state;
    float _untilBurst = 0.0f;
    size_t _next = 0;
    plat::Random _random{7};
};
