#pragma once
// Object: a node of the scene with a name, a tag, a transform, children and components.
// Objects are never destroyed while their scene lives; they are shown and hidden.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.h"

namespace plat {

class Scene;
class World;

class Object {
  public:
    Object(Scene& scene, std::string name);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Scene& scene() const { return *scene_; }
    World& world() const;

    const std::string& name() const { return name_; }
    void set_name(std::string name);
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag) { tag_ = std::move(tag); }
    // "Parent/Child" path from the scene root, for logs and automation.
    std::string path() const;

    // Shown state of this object alone, and whether it and every ancestor are shown.
    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    // Showing runs enable hooks (and wake on first showing); hiding runs disable hooks
    // and stops the routines of the object's behaviours, in this object and below.
    void set_active(bool active);

    Object* parent() const { return parent_; }
    // Re-parents; with keep_world the world pose stays, else the local pose stays.
    void set_parent(Object* parent, bool keep_world = false);
    const std::vector<Object*>& children() const { return children_; }
    Object* first_child() const { return children_.empty() ? nullptr : children_.front(); }
    Object* child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    // Direct child by name, or a descendant by "a/b" path; nullptr when absent.
    Object* find(std::string_view path) const;

    // Local transform, relative to the parent (world units, unit quaternion).
    const glm::vec3& local_position() const { return local_position_; }
    const glm::quat& local_rotation() const { return local_rotation_; }
    const glm::vec3& local_scale() const { return local_scale_; }
    void set_local_position(const glm::vec3& p);
    void set_local_rotation(const glm::quat& q);
    void set_local_scale(const glm::vec3& s);
    glm::vec3 local_euler_degrees() const;

    // World transform.
    glm::mat4 local_matrix() const;
    const glm::mat4& world_matrix() const;
    glm::vec3 position() const;
    glm::quat rotation() const;
    void set_position(const glm::vec3& p);
    void set_rotation(const glm::quat& q);
    // The object's own axes in world space: right = +x, up = +y, forward = +z.
    glm::vec3 right() const;
    glm::vec3 up() const;
    glm::vec3 forward() const;
    // Turns the object about its own axes by Euler angles in degrees (z, then x, then y).
    void rotate(const glm::vec3& euler_degrees);
    // Turns the object about its own axis by an angle in degrees.
    void rotate_about(const glm::vec3& local_axis, float degrees);

    // Components. The returned reference lives as long as the object.
    template <class T, class... Args>
    T& add(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    template <class T>
    T* get() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* get_in_children() const {
        if (auto* t = get<T>()) return t;
        for (auto* ch : children_)
            if (auto* t = ch->get_in_children<T>()) return t;
        return nullptr;
    }
    template <class T>
    T* get_in_parents() const {
        for (const Object* o = this; o; o = o->parent_)
            if (auto* t = o->get<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Transform change counter, for caches that follow this object (physics, rendering).
    uint64_t transform_version() const { return transform_version_; }

  private:
    friend class Scene;
    friend class Component;
    void attach(std::unique_ptr<Component> c);
    void mark_transform_dirty();
    void refresh_hierarchy_activity(bool parent_active);

    Scene* scene_;
    std::string name_;
    std::string tag_;
    bool active_self_ = true;
    bool active_in_hierarchy_ = true;
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    std::vector<std::unique_ptr<Component>> components_;

    glm::vec3 local_position_{0.0f};
    glm::quat local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 local_scale_{1.0f};
    mutable glm::mat4 world_matrix_{1.0f};
    mutable bool world_dirty_ = true;
    uint64_t transform_version_ = 0;
};

}  // namespace plat
