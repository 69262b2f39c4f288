/*
 * Shape descriptions are built here as plain data, and edits to a collider reach the physics world
 * by one of two routes. Shape, trigger and centre edits go through changed(), which marks the
 * collider's group stale and reports a structure change. Surface edits skip that and write
 * straight into the Bullet objects of a group without a body. The group pointer can be null, so
 * both routes check it first.
 */
#include "platform/physics/collider.h"

#include "platform/loop/world.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/object.h"

namespace plat {

Shape Shape::box(const glm::vec3& half_extents) {
    Shape s;
    s.kind = ShapeKind::Box;
    s.half_extents = half_extents;
    return s;
}

Shape Shape::sphere(float radius) {
    Shape s;
    s.kind = ShapeKind::Sphere;
    s.radius = radius;
    return s;
}

Shape Shape::cylinder(float radius, float height) {
    Shape s;
    s.kind = ShapeKind::Cylinder;
    s.radius = radius;
    s.height = height;
    return s;
}

Shape Shape::cone(float radius, float height) {
    Shape s = cylinder(radius, height);
    s.kind = ShapeKind::Cone;
    return s;
}

Shape Shape::capsule(float radius, float height) {
    // The height passed on leaves out the caps: radius 1 and height 2 stand 4 tall in all.
    Shape s = cylinder(radius, height);
    s.kind = ShapeKind::Capsule;
    return s;
}

Shape Shape::triangle_mesh(std::shared_ptr<const MeshData> mesh) {
    Shape s;
    s.kind = ShapeKind::Mesh;
    s.mesh = std::move(mesh);
    return s;
}

Shape Shape::convex_hull(std::shared_ptr<const MeshData> points) {
    Shape s;
    s.kind = ShapeKind::ConvexHull;
    // Points share the field used by triangle meshes, so kind has to be checked before mesh is
    // read.
    s.mesh = std::move(points);
    return s;
}

Shape Shape::compound(std::vector<ShapeChild> children) {
    Shape s;
    s.kind = ShapeKind::Compound;
    s.children = std::move(children);
    return s;
}

Shape Shape::lathe(std::vector<glm::vec2> profile) {
    Shape s;
    s.kind = ShapeKind::Lathe;
    s.profile = std::move(profile);
    return s;
}

// The stale mark is set even while the collider is inactive, so the edit is recorded although the
// world is not told.
void Collider::changed() {
    if (ColliderGroup* g = group_.get()) g->stale = true;
    if (active_and_enabled()) world().physics().structure_changed();
}

void Collider::set_shape(Shape shape) {
    shape_ = std::move(shape);
    changed();
}

void Collider::set_trigger(bool trigger) {
    // An equal value returns before anything is marked stale; set_shape and set_center mark the
    // group on each call.
    if (trigger_ == trigger) return;
    trigger_ = trigger;
    changed();
}

void Collider::set_center(const glm::vec3& center) {
    center_ = center;
    changed();
}

namespace {
// A static collider's surface reaches its Bullet object at once; a body's comes from the body.
void apply_surface(ColliderGroup* g, const Collider& c) {
    // With no group yet, the new value just stays in the collider's field.
    if (!g || g->body) return;
    for (auto& p : g->parts) {
        p->body->setFriction(c.friction());
        p->body->setRollingFriction(c.rolling_friction());
        p->body->setRestitution(c.restitution());
    }
}
}  // namespace

void Collider::set_friction(float f) {
    friction_ = f;
    apply_surface(group_.get(), *this);
}

void Collider::set_rolling_friction(float f) {
    rolling_friction_ = f;
    apply_surface(group_.get(), *this);
}

void Collider::set_restitution(float r) {
    restitution_ = r;
    apply_surface(group_.get(), *this);
}

RigidBody* Collider::attached_body() const {
    ColliderGroup* g = group_.get();
    return g ? g->body : nullptr;
}

void Collider::on_live() {
    world().physics().collider_live(*this, true);
}
void Collider::on_unlive() {
    world().physics().collider_live(*this, false);
}

}  // namespace plat
