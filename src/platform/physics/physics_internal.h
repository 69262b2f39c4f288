#pragma once
// The physics world's records behind the components (engine-internal; includes Bullet).

#include <btBulletDynamicsCommon.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

namespace plat {

inline btVector3 to_bt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 to_glm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion to_bt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::quat to_glm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

// A kinematic part's pose for Bullet to move to during the coming sub-step.
struct Follower : btMotionState {
    btTransform target = btTransform::getIdentity();
    void getWorldTransform(btTransform& t) const override { t = target; }
    void setWorldTransform(const btTransform&) override {}
};

struct ColliderGroup;

// One Bullet collision object: the convex colliders of a body (as a compound), its triggers,
// or one mesh or lathe collider.
struct ColliderPart {
    ColliderGroup* group = nullptr;
    std::vector<Collider*> colliders;                // compound child index -> collider
    btTransform local = btTransform::getIdentity();  // relative to the group's pose
    bool trigger = false;
    bool follows = false;  // moved as kinematic after the group's object

    std::vector<btVector3> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::unique_ptr<btTriangleInfoMap> edge_info;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;  // owned; the last one is the top
    std::unique_ptr<Follower> motion;
    std::unique_ptr<btRigidBody> body;

    Collider* collider_at(int index) const {
        if (colliders.size() == 1 || index < 0 || index >= static_cast<int>(colliders.size()))
            return colliders.front();
        return colliders[index];
    }
};

// A body with its colliders, or one static collider.
struct ColliderGroup {
    enum class Kind { Static, Kinematic, Dynamic };
    RigidBody* body = nullptr;
    Object* object = nullptr;
    std::vector<Collider*> colliders;
    std::vector<std::unique_ptr<ColliderPart>> parts;
    ColliderPart* main = nullptr;  // the moving compound of a dynamic body
    Kind kind = Kind::Static;
    uint64_t version = 0;  // the object's transform version last read or written
    bool stale = false;    // a setting changed that needs the Bullet objects made again
    btTransform previous = btTransform::getIdentity(), target = btTransform::getIdentity();
};

// Lets the world reach the components' private state.
struct PhysicsAccess {
    static ColliderGroup* group(const Collider& c) { return c.group_.get(); }
    static void set_group(Collider& c, ColliderGroup* g) { c.group_.set(g); }
    static ColliderGroup* group(const RigidBody& b) { return b.group_.get(); }
    static void set_group(RigidBody& b, ColliderGroup* g) { b.group_.set(g); }
    static glm::vec3& velocity(RigidBody& b) { return b.velocity_; }
    static glm::vec3& angular_velocity(RigidBody& b) { return b.angular_velocity_; }
    static void apply_material(const RigidBody& b, btRigidBody& body);
    static void apply_motion_settings(const RigidBody& b, btRigidBody& body);
};

}  // namespace plat
