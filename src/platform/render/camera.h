#pragma once
// Camera: a perspective view from its object's world pose.
//
// A camera looks along its object's -Z axis, with the object's +Y up and +X to the right of
// the screen, as in OpenGL. aim_at() turns an object that way towards a point. Screen points
// are pixels with the origin at the top left and y growing downwards, as Input reports them.

#include <glm/glm.hpp>

#include "platform/scene/component.h"

namespace plat {

class Object;
class World;

// A half line in world space; `direction` is unit length.
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, -1.0f};
    glm::vec3 at(float distance) const { return origin + direction * distance; }
};

class Camera : public Cloneable<Camera> {
  public:
    float fov_degrees = 60.0f;  // vertical field of view
    float near_plane = 0.1f;    // world units
    float far_plane = 200.0f;
    glm::vec4 clear_color{0.05f, 0.05f, 0.07f, 1.0f};  // sRGB
    // The camera the scene is drawn with and touches are cast from (see main()).
    bool main = true;
    // Ambient light from above and below, blended by the surface's facing (sRGB, 0..1).
    glm::vec3 ambient_sky{0.32f, 0.33f, 0.36f};
    glm::vec3 ambient_ground{0.12f, 0.11f, 0.10f};

    // World to view space (the camera at the origin looking along -Z).
    glm::mat4 view_matrix() const;
    // View to clip space for a screen of this size in pixels.
    glm::mat4 projection_matrix(glm::ivec2 screen) const;
    glm::vec3 position() const;
    // Unit vector along which the camera looks, in world space.
    glm::vec3 view_direction() const;

    // The ray from the near plane through a screen pixel, in world space.
    Ray screen_point_to_ray(glm::vec2 pixel, glm::ivec2 screen) const;
    // A world point on the screen: x, y in pixels (top-left origin), z the distance in front
    // of the camera along the view direction (negative: behind it, not visible).
    glm::vec3 world_to_screen(glm::vec3 world_point, glm::ivec2 screen) const;

    // The first live camera marked main, in the order cameras became live; null if none.
    static Camera* main_camera(World& world);

  protected:
    void on_live() override;
    void on_unlive() override;
};

// Turns `o` so that its -Z (the view direction of cameras and lights) points at `target`,
// with its +Y as near `up` as it can be. Sets the world rotation.
void aim_at(Object& o, glm::vec3 target, glm::vec3 up = {0.0f, 1.0f, 0.0f});

}  // namespace plat
