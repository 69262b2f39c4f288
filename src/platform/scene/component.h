#pragma once
// Component: a piece of data or behaviour attached to one scene object.

#include <memory>
#include <unordered_map>

namespace plat {

class Object;
class World;
class Component;

// Maps the objects and components of a template to those of its copy, so a copied
// component can point at the copy's parts instead of the template's.
struct CloneMap {
    std::unordered_map<const Object*, Object*> objects;
    std::unordered_map<const Component*, Component*> components;

    template <class T>
    T* map(T* original) const {
        if (!original) return nullptr;
        if constexpr (std::is_base_of_v<Object, T>) {
            auto it = objects.find(original);
            return it == objects.end() ? original : static_cast<T*>(it->second);
        } else {
            auto it = components.find(original);
            return it == components.end() ? original : static_cast<T*>(it->second);
        }
    }
};

class Component {
  public:
    virtual ~Component() = default;

    // The object this component is attached to; valid for the component's whole life.
    Object& object() const { return *object_; }
    World& world() const;

    // A disabled component is skipped by the engine (no hooks, not drawn, no collisions).
    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    // Enabled and on an object shown in the hierarchy.
    bool active_and_enabled() const;

    // A copy for a template copy; `remap` then redirects references into the copy.
    virtual std::unique_ptr<Component> clone() const = 0;
    virtual void remap(const CloneMap&) {}

  protected:
    Component() = default;
    Component(const Component&) = default;
    Component& operator=(const Component&) = default;

    // Engine-side hooks for components that own device resources (bodies, voices).
    // Called when the component becomes live (enabled on an active object) or stops being live.
    virtual void on_live() {}
    virtual void on_unlive() {}
    // Called once, right after the component was attached to its object.
    virtual void on_attach() {}

  private:
    friend class Object;
    friend class Scene;
    void update_liveness();

    Object* object_ = nullptr;
    bool enabled_ = true;
    bool live_ = false;
};

// Gives a component class its clone() from its copy constructor.
template <class Derived, class Base = Component>
class Cloneable : public Base {
  public:
    using Base::Base;
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace plat
