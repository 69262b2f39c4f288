/*
 * Builds a shared Material from a name, a colour and an optional texture, leaving the other fields
 * at their defaults.
 */
#include "platform/render/material.h"

namespace plat {

std::shared_ptr<Material> Material::make(std::string name, glm::vec4 color,
                                         std::shared_ptr<Texture> texture) {
    auto m = std::make_shared<Material>();
    m->name = std::move(name);
    m->color = color;
    m->texture = std::move(texture);
    return m;
}

}  // namespace plat
