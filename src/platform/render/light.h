#pragma once
// Light: lights the scene's meshes. The renderer uses the first two live lights.
//
// A directional light shines along its object's -Z (aim it with aim_at()); a point light
// shines from its object's position and fades to nothing at `range`.

#include <glm/glm.hpp>

#include "platform/scene/component.h"

namespace plat {

enum class LightType { Directional, Point };

class Light : public Cloneable<Light> {
  public:
    LightType type = LightType::Directional;
    glm::vec3 color{1.0f};  // sRGB 0..1
    float intensity = 1.0f;
    float range = 10.0f;  // point lights, world units

    // World direction the light travels in (directional lights).
    glm::vec3 direction() const;
    glm::vec3 position() const;

  protected:
    void on_live() override;
    void on_unlive() override;
};

}  // namespace plat
