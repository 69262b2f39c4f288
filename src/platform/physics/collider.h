#pragma once
// Collider: the shape of an object for the physics world.
//
// A collider on an object with a RigidBody, or on one of its descendants, is a part of that
// body (several make a compound). A collider with no body above it is static: it stays where
// its object was when it went live, and follows the object only if the object is moved.
// Shapes are in the object's local space and scaled by its world scale.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "platform/physics/engine_handle.h"
#include "platform/scene/component.h"

namespace plat {

class RigidBody;

enum class ShapeKind { Box, Sphere, Cylinder, Cone, Capsule, Mesh, ConvexHull, Compound, Lathe };

// Triangles for a mesh shape (counter-clockwise seen from outside), or points for a hull.
struct MeshData {
    std::vector<glm::vec3> vertices;
    std::vector<uint32_t> indices;  // three per triangle; unused by a hull
};

struct ShapeChild;

// A collision shape. Cylinders, cones and capsules stand along the local y axis.
struct Shape {
    ShapeKind kind = ShapeKind::Box;
    glm::vec3 half_extents{0.5f};          // box
    float radius = 0.5f;                   // sphere, cylinder, cone (base), capsule
    float height = 1.0f;                   // cylinder, cone: full height; capsule: between caps
    std::shared_ptr<const MeshData> mesh;  // mesh, convex hull
    // Lathe: a smooth surface of revolution about local y, exact for a sphere touching it.
    // Points are (radius, height), ordered so that the open side is on the right of the walk
    // (from the rim inward and down for a bowl); the surface is one-sided.
    std::vector<glm::vec2> profile;
    std::vector<ShapeChild> children;  // compound: convex children only

    static Shape box(const glm::vec3& half_extents);
    static Shape sphere(float radius);
    static Shape cylinder(float radius, float height);
    static Shape cone(float radius, float height);
    static Shape capsule(float radius, float height);
    // Static or kinematic only; Bullet's internal-edge correction keeps a ball from catching
    // on the edges between triangles.
    static Shape triangle_mesh(std::shared_ptr<const MeshData> mesh);
    static Shape convex_hull(std::shared_ptr<const MeshData> points);
    static Shape compound(std::vector<ShapeChild> children);
    // Static or kinematic only.
    static Shape lathe(std::vector<glm::vec2> profile);
};

struct ShapeChild {
    Shape shape;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct ColliderGroup;

class Collider : public Cloneable<Collider> {
  public:
    Collider() = default;
    explicit Collider(Shape shape, bool trigger = false)
        : shape_(std::move(shape)), trigger_(trigger) {}

    const Shape& shape() const { return shape_; }
    void set_shape(Shape shape);
    // A trigger reports overlaps (on_trigger_stay) and never pushes anything.
    bool is_trigger() const { return trigger_; }
    void set_trigger(bool trigger);
    // Offset of the shape in the object's local space.
    const glm::vec3& center() const { return center_; }
    void set_center(const glm::vec3& center);

    // Surface of a static collider; a collider that is part of a body takes the body's.
    // Bullet combines two surfaces by multiplying their values.
    float friction() const { return friction_; }
    void set_friction(float f);
    float rolling_friction() const { return rolling_friction_; }
    void set_rolling_friction(float f);
    float restitution() const { return restitution_; }
    void set_restitution(float r);

    // The body this collider is a part of, or nullptr when it is static or not yet built.
    RigidBody* attached_body() const;

  protected:
    void on_live() override;
    void on_unlive() override;

  private:
    friend class PhysicsWorld;
    friend struct PhysicsAccess;
    void changed();

    Shape shape_;
    bool trigger_ = false;
    glm::vec3 center_{0.0f};
    float friction_ = 0.5f;
    float rolling_friction_ = 0.0f;
    float restitution_ = 0.0f;
    EngineHandle<ColliderGroup> group_;
};

}  // namespace plat
