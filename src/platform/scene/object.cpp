/*
 * Keeps the tree of scene objects: their names, shown state, poses and components. A change of
 * shown state travels down the tree, ends at objects whose effective state stays the same, and
 * runs component hooks on the way. Transform setters write local values and mark the whole subtree
 * dirty; world_matrix() rebuilds on the next read, pulling in the parents first. World-space
 * setters convert to local values and go through the same setters. Hooks may change the tree in
 * the middle of a walk, so state is written before they run and read again after.
 */
#include "platform/scene/object.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/scene/scene.h"

namespace plat {

Object::Object(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

World& Object::world() const {
    return scene_->world();
}

void Object::set_name(std::string name) {
    // The index is keyed by name and several objects can share one, so this object's own entry is
    // picked out by pointer. That has to happen while name_ still holds the old key.
    auto range = scene_->by_name_.equal_range(name_);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second == this) {
            scene_->by_name_.erase(it);
            break;
        }
    }
    name_ = std::move(name);
    scene_->by_name_.emplace(name_, this);
}

std::string Object::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

void Object::set_active(bool active) {
    if (active_self_ == active) return;
    active_self_ = active;
    refresh_hierarchy_activity(parent_ ? parent_->active_in_hierarchy_ : true);
}

// Walks down from a changed object; each object whose shown-in-hierarchy state flips runs the
// hooks of its components. Parents are handled before children on showing, and children before
// parents on hiding, as a player would expect of nested screens.
void Object::refresh_hierarchy_activity(bool parent_active) {
    const bool now = parent_active && active_self_;
    // An object hidden by its own flag stays hidden when its parent is shown, so the walk ends
    // here and its subtree is left alone.
    if (now == active_in_hierarchy_) return;
    active_in_hierarchy_ = now;
    if (now) {
        // Loops by index because a hook may add components and make the vector reallocate; the
        // component itself stays put on the heap.
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (auto* b = dynamic_cast<Behaviour*>(c); b && b->enabled() && scene_->woken())
                scene_->activate_behaviour(*b);
            // Read again because the hook may have hidden this object; the nested hide has then
            // already updated the components.
            if (active_in_hierarchy_) c->update_liveness();
        }
        // A hook above may have hidden the object again.
        if (!active_in_hierarchy_) return;
        for (size_t i = 0; i < children_.size(); ++i)
            children_[i]->refresh_hierarchy_activity(active_in_hierarchy_);
    } else {
        for (size_t i = 0; i < children_.size(); ++i)
            children_[i]->refresh_hierarchy_activity(false);
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (auto* b = dynamic_cast<Behaviour*>(c); b && scene_->woken())
                scene_->deactivate_behaviour(*b);
            c->update_liveness();
        }
    }
}

void Object::set_parent(Object* parent, bool keep_world) {
    if (parent == parent_) return;
    // Taken before unlinking, since world_matrix() is computed through the current parent.
    const glm::mat4 world = world_matrix();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keep_world) {
        // Solves parent * local = world for local. With an unrotated, unscaled parent at x = 10
        // and this object at world x = 12, local x becomes 2.
        const glm::mat4 local = parent_ ? glm::inverse(parent_->world_matrix()) * world : world;
        // The first three columns are the rotated axes times the scale: their lengths give the
        // scale, and dividing by them leaves the pure rotation.
        glm::vec3 scale{glm::length(glm::vec3(local[0])), glm::length(glm::vec3(local[1])),
                        glm::length(glm::vec3(local[2]))};
        glm::mat3 rot{glm::vec3(local[0]) / scale.x, glm::vec3(local[1]) / scale.y,
                      glm::vec3(local[2]) / scale.z};
        local_position_ = glm::vec3(local[3]);
        local_rotation_ = glm::normalize(glm::quat_cast(rot));
        local_scale_ = scale;
    }
    mark_transform_dirty();
    refresh_hierarchy_activity(parent_ ? parent_->active_in_hierarchy_ : true);
}

Object* Object::find(std::string_view path) const {
    // For "a/b/c" the head is "a" and the rest "b/c". When a child named "a" lacks the rest, the
    // search goes on to the next child of that name.
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (auto* c : children_) {
        if (c->name_ == head) {
            if (slash == std::string_view::npos) return c;
            if (auto* found = c->find(path.substr(slash + 1))) return found;
        }
    }
    return nullptr;
}

void Object::set_local_position(const glm::vec3& p) {
    local_position_ = p;
    mark_transform_dirty();
}
void Object::set_local_rotation(const glm::quat& q) {
    local_rotation_ = q;
    mark_transform_dirty();
}
void Object::set_local_scale(const glm::vec3& s) {
    local_scale_ = s;
    mark_transform_dirty();
}

glm::vec3 Object::local_euler_degrees() const {
    return glm::degrees(glm::eulerAngles(local_rotation_));
}

void Object::mark_transform_dirty() {
    // Counted even when the matrix is already dirty, and in all descendants too, so a cache that
    // follows a child notices that its parent moved.
    ++transform_version_;
    if (world_dirty_) {
        // Children may still hold clean matrices computed before; walk them anyway.
    }
    world_dirty_ = true;
    for (auto* c : children_) c->mark_transform_dirty();
}

glm::mat4 Object::local_matrix() const {
    // A point is scaled first, then rotated, then moved: x = 1 with scale 2, no rotation and
    // position x = 5 lands at 7.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), local_position_);
    m *= glm::mat4_cast(local_rotation_);
    return glm::scale(m, local_scale_);
}

const glm::mat4& Object::world_matrix() const {
    if (world_dirty_) {
        world_matrix_ = parent_ ? parent_->world_matrix() * local_matrix() : local_matrix();
        world_dirty_ = false;
    }
    return world_matrix_;
}

glm::vec3 Object::position() const {
    return glm::vec3(world_matrix()[3]);
}

glm::quat Object::rotation() const {
    // Built from the quaternions rather than the world matrix, so scale in the parents does not
    // enter the result.
    return parent_ ? parent_->rotation() * local_rotation_ : local_rotation_;
}

void Object::set_position(const glm::vec3& p) {
    set_local_position(
        parent_ ? glm::vec3(glm::inverse(parent_->world_matrix()) * glm::vec4(p, 1.0f)) : p);
}

void Object::set_rotation(const glm::quat& q) {
    set_local_rotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

glm::vec3 Object::right() const {
    return rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Object::up() const {
    return rotation() * glm::vec3(0, 1, 0);
}
glm::vec3 Object::forward() const {
    return rotation() * glm::vec3(0, 0, 1);
}

void Object::rotate(const glm::vec3& euler_degrees) {
    const glm::vec3 r = glm::radians(euler_degrees);
    const glm::quat q = glm::angleAxis(r.y, glm::vec3(0, 1, 0)) *
                        glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                        glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // Multiplying on the right turns about the object's own axes; normalizing keeps rounding
    // errors from growing over many small turns.
    set_local_rotation(glm::normalize(local_rotation_ * q));
}

void Object::rotate_about(const glm::vec3& local_axis, float degrees) {
    set_local_rotation(glm::normalize(
        local_rotation_ * glm::angleAxis(glm::radians(degrees), glm::normalize(local_axis))));
}

void Object::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // Set before on_attach(), so that the hook can already reach its object, scene and world.
    raw->object_ = this;
    components_.push_back(std::move(c));
    raw->on_attach();
    if (auto* b = dynamic_cast<Behaviour*>(raw)) {
        scene_->register_behaviour(b);
        // In a scene that has not woken the behaviour is just registered, and wake() activates it
        // later.
        if (scene_->woken() && active_in_hierarchy_ && b->enabled()) scene_->activate_behaviour(*b);
    }
    raw->update_liveness();
}

}  // namespace plat
