#pragma once
// Scene: owns every object of one running scene, in creation order.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/scene/behaviour.h"
#include "platform/scene/object.h"

namespace plat {

class World;

class Scene {
  public:
    Scene(World& world, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    World& world() const { return *world_; }
    const std::string& name() const { return name_; }

    // A new shown object; the reference lives as long as the scene.
    Object& create(std::string name, Object* parent = nullptr);
    // A deep copy of a template (children and components), hidden, under `parent`.
    Object& instantiate_hidden(const Object& original, Object* parent = nullptr);

    // By "a/b/c" path (first segment matched anywhere), or the first object of that name.
    Object* find(std::string_view path) const;
    std::vector<Object*> find_all(std::string_view name) const;
    std::vector<Object*> roots() const;
    const std::vector<std::unique_ptr<Object>>& objects() const { return objects_; }
    // Every behaviour, in the order it was attached.
    const std::vector<Behaviour*>& behaviours() const { return behaviours_; }

    // Wakes every shown behaviour (awake, then on_enable), in creation order.
    void wake();
    bool woken() const { return woken_; }

    // Calls fn on the object and every descendant, depth first, parents first.
    template <class Fn>
    static void walk(Object& o, Fn&& fn) {
        fn(o);
        for (auto* c : o.children()) walk(*c, fn);
    }

  private:
    friend class Object;
    friend class Component;
    void register_behaviour(Behaviour* b);
    void activate_behaviour(Behaviour& b);
    void deactivate_behaviour(Behaviour& b);
    Object& copy_tree(const Object& original, Object* parent, CloneMap& map,
                      std::vector<std::pair<const Component*, Component*>>& comps);

    World* world_;
    std::string name_;
    std::vector<std::unique_ptr<Object>> objects_;
    std::unordered_multimap<std::string, Object*> by_name_;
    std::vector<Behaviour*> behaviours_;
    bool woken_ = false;
};

}  // namespace plat
