/*
 * Ties a light to its object's transform, read afresh at each call; on_live() enters it in its
 * world's RenderRegistry and on_unlive() takes it out.
 */
#include "platform/render/light.h"

#include "platform/render/render_registry.h"
#include "platform/scene/object.h"

namespace plat {

glm::vec3 Light::direction() const {
    return glm::normalize(object().rotation() * glm::vec3(0.0f, 0.0f, -1.0f));
}

glm::vec3 Light::position() const {
    return object().position();
}

void Light::on_live() {
    RenderRegistry::add(world(), this);
}
void Light::on_unlive() {
    RenderRegistry::remove(world(), this);
}

}  // namespace plat
