/*
 * Builds view and projection matrices from the object's pose and the lens fields, and converts
 * between screen pixels and world points with them. Nothing is cached, so a moved object or a
 * changed field counts from the next call. Both conversions use the same two matrices and so undo
 * each other. Cameras enter the world's RenderRegistry when they go live and leave it afterwards;
 * main_camera() searches that list.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/render/render_registry.h"
#include "platform/scene/object.h"

namespace plat {

glm::mat4 Camera::view_matrix() const {
    // The object's scale is left out: a scaled camera would distort the view.
    const Object& o = object();
    glm::mat4 world = glm::mat4_cast(o.rotation());
    world[3] = glm::vec4(o.position(), 1.0f);
    return glm::inverse(world);
}

glm::mat4 Camera::projection_matrix(glm::ivec2 screen) const {
    const float aspect = screen.y > 0 ? static_cast<float>(screen.x) / screen.y : 1.0f;
    const float fov = std::clamp(fov_degrees, 1.0f, 179.0f);
    // The limits keep the projection invertible, which screen_point_to_ray() needs: a near plane
    // of 0.1 with a far plane of 0.05 gives f = 0.1001.
    const float n = std::max(near_plane, 1e-4f);
    const float f = std::max(far_plane, n * 1.001f);
    return glm::perspective(glm::radians(fov), aspect, n, f);
}

glm::vec3 Camera::position() const {
    return object().position();
}

glm::vec3 Camera::view_direction() const {
    return glm::normalize(object().rotation() * glm::vec3(0.0f, 0.0f, -1.0f));
}

Ray Camera::screen_point_to_ray(glm::vec2 pixel, glm::ivec2 screen) const {
    const glm::vec2 size = glm::max(glm::vec2(screen), glm::vec2(1.0f));
    // On an 800x600 screen pixel (200, 150) becomes (-0.5, 0.5); y flips because pixels count
    // downwards.
    const glm::vec2 ndc{2.0f * pixel.x / size.x - 1.0f, 1.0f - 2.0f * pixel.y / size.y};
    const glm::mat4 inv = glm::inverse(projection_matrix(screen) * view_matrix());
    glm::vec4 near_point = inv * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 far_point = inv * glm::vec4(ndc, 1.0f, 1.0f);
    near_point /= near_point.w;
    far_point /= far_point.w;
    Ray ray;
    ray.origin = glm::vec3(near_point);
    ray.direction = glm::normalize(glm::vec3(far_point - near_point));
    return ray;
}

glm::vec3 Camera::world_to_screen(glm::vec3 world_point, glm::ivec2 screen) const {
    const glm::vec4 view = view_matrix() * glm::vec4(world_point, 1.0f);
    const glm::vec4 clip = projection_matrix(screen) * view;
    const float depth = -view.z;
    // A point level with the camera has no place on the screen, and dividing by its w would blow
    // up.
    if (std::abs(clip.w) < 1e-12f) return {0.0f, 0.0f, depth};
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // Behind the camera w is negative and x, y come out mirrored, so check z before using them.
    return {(ndc.x + 1.0f) * 0.5f * screen.x, (1.0f - ndc.y) * 0.5f * screen.y, depth};
}

Camera* Camera::main_camera(World& world) {
    RenderRegistry* reg = RenderRegistry::find(world);
    if (!reg) return nullptr;
    for (Camera* c : reg->cameras())
        if (c->main) return c;
    return nullptr;
}

void Camera::on_live() {
    RenderRegistry::add(world(), this);
}
void Camera::on_unlive() {
    RenderRegistry::remove(world(), this);
}

void aim_at(Object& o, glm::vec3 target, glm::vec3 up) {
    glm::vec3 dir = target - o.position();
    // A target at the object's own position gives no direction, so the rotation stays as it was.
    if (glm::length(dir) < 1e-9f) return;
    dir = glm::normalize(dir);
    // Looking straight along `up` leaves the roll undefined; pick another up then.
    if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = glm::vec3(0.0f, 0.0f, -1.0f);
    o.set_rotation(glm::quatLookAtRH(dir, glm::normalize(up)));
}

}  // namespace plat
