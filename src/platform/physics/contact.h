#pragma once
// What the physics world reports: contacts between colliders and ray-cast hits.

#include <glm/glm.hpp>

namespace plat {

class Collider;
class Object;

// The start of a touch between two colliders, as seen by one of them.
struct Contact {
    Collider* other = nullptr;  // the collider touched; valid as long as its scene
    glm::vec3 point{0.0f};      // world position of the touch (metres)
    glm::vec3 normal{0.0f};     // unit world normal, pointing from `other` toward this collider
    float impulse = 0.0f;       // normal impulse of the step in which the touch began (N s)
};

// The nearest collider along a ray.
struct RaycastHit {
    Collider* collider = nullptr;  // valid as long as its scene
    Object* object = nullptr;      // the collider's object
    glm::vec3 point{0.0f};         // world position of the hit
    glm::vec3 normal{0.0f};        // unit world normal of the surface hit
    float distance = 0.0f;         // from the ray's origin, in world units
};

}  // namespace plat
