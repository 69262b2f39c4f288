/*
 * Owns the objects of one scene and decides when the hooks of their behaviours run. Behaviours
 * attached before wake() are only registered; wake() then activates the enabled, shown ones, and
 * later activations come from attaching, showing and enabling. Flags on the behaviour keep awake
 * to a single run and pair on_enable with on_disable. Template copies are built hidden: first the
 * whole tree, then the references between its parts, so that no hook meets a half-built copy.
 */
#include "platform/scene/scene.h"

#include "platform/loop/world.h"

namespace plat {

Scene::Scene(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

Scene::~Scene() {
    // Components may reach other objects while they release device resources.
    for (auto& o : objects_)
        for (auto& c : o->components_)
            if (c->live_) {
                // Done in this body while all objects still exist, and not in the Component
                // destructor, where a virtual call would no longer reach the derived class.
                c->live_ = false;
                c->on_unlive();
            }
}

Object& Scene::create(std::string name, Object* parent) {
    objects_.push_back(std::make_unique<Object>(*this, std::move(name)));
    Object& o = *objects_.back();
    by_name_.emplace(o.name(), &o);
    // Linking also refreshes the shown state, so an object created under a hidden parent ends up
    // hidden.
    if (parent) o.set_parent(parent);
    return o;
}

Object& Scene::copy_tree(const Object& original, Object* parent, CloneMap& map,
                         std::vector<std::pair<const Component*, Component*>>& comps) {
    Object& copy = create(original.name(), nullptr);
    copy.tag_ = original.tag_;
    copy.local_position_ = original.local_position_;
    copy.local_rotation_ = original.local_rotation_;
    copy.local_scale_ = original.local_scale_;
    copy.active_self_ = original.active_self_;
    copy.active_in_hierarchy_ = false;  // hooks run when the copy is shown
    copy.parent_ = parent;
    if (parent) parent->children_.push_back(&copy);
    map.objects[&original] = &copy;
    for (auto& c : original.components_) {
        auto cloned = c->clone();
        Component* raw = cloned.get();
        // The copy constructor carries over the template's object pointer and live flag. Both are
        // reset here, or the clone would act on the template's object and miss its own on_live().
        raw->object_ = &copy;
        raw->live_ = false;
        copy.components_.push_back(std::move(cloned));
        map.components[c.get()] = raw;
        comps.emplace_back(c.get(), raw);
    }
    for (auto* child : original.children_) copy_tree(*child, &copy, map, comps);
    return copy;
}

Object& Scene::instantiate_hidden(const Object& original, Object* parent) {
    CloneMap map;
    std::vector<std::pair<const Component*, Component*>> comps;
    // The root is linked to `parent` only after copying. If `parent` lies inside the template,
    // linking earlier would add the copy to the very children being walked.
    Object& root = copy_tree(original, nullptr, map, comps);
    // Just the root is switched off; descendants keep their own flags, so showing the root later
    // restores the template's layout.
    root.active_self_ = false;
    root.parent_ = parent;
    if (parent) parent->children_.push_back(&root);
    for (auto& [from, to] : comps) {
        // Needs the finished map, because a component may point at a part that was copied after
        // it.
        to->remap(map);
        to->on_attach();
        if (auto* b = dynamic_cast<Behaviour*>(to)) register_behaviour(b);
    }
    root.mark_transform_dirty();
    return root;
}

Object* Scene::find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string key(path.substr(0, slash));
    auto range = by_name_.equal_range(key);
    if (range.first == range.second) return nullptr;
    if (slash == std::string_view::npos) {
        if (std::next(range.first) == range.second) return range.first->second;
        // Several share the name: the earliest created one, so lookups are stable.
        for (auto& o : objects_)
            if (o->name() == key) return o.get();
        return nullptr;
    }
    // Tries each object that has the first segment's name, so for "a/b" an "a" without a "b" does
    // not end the search.
    for (auto& o : objects_)
        if (o->name() == key)
            if (Object* found = o->find(path.substr(slash + 1))) return found;
    return nullptr;
}

std::vector<Object*> Scene::find_all(std::string_view name) const {
    std::vector<Object*> out;
    for (auto& o : objects_)
        if (o->name() == name) out.push_back(o.get());
    return out;
}

std::vector<Object*> Scene::roots() const {
    std::vector<Object*> out;
    for (auto& o : objects_)
        if (!o->parent()) out.push_back(o.get());
    return out;
}

void Scene::register_behaviour(Behaviour* b) {
    behaviours_.push_back(b);
}

void Scene::activate_behaviour(Behaviour& b) {
    // Hooks run with this scene's world as the current one, and the caller's world is put back
    // afterwards.
    World* previous = World::current();
    world_->make_current();
    if (!b.awoken_) {
        // Set before the call, so an awake() that hides and shows its own object does not run a
        // second time.
        b.awoken_ = true;
        b.awake();
    }
    // Checked after awake(), which may have disabled the behaviour, hidden its object or already
    // led to on_enable() through a nested call.
    if (!b.enable_called_ && b.enabled() && b.object().active_in_hierarchy()) {
        b.enable_called_ = true;
        b.on_enable();
    }
    if (previous) previous->make_current();
}

void Scene::deactivate_behaviour(Behaviour& b) {
    if (b.enable_called_) {
        b.enable_called_ = false;
        b.on_disable();
    }
    // Disabling a behaviour on a shown object leaves its routines running; they stop here when the
    // object is hidden.
    if (!b.object().active_in_hierarchy()) world_->routines().stop_owned_by(&b);
}

void Scene::wake() {
    if (woken_) return;
    // Set before the loop, because attach() activates new behaviours only in a woken scene.
    woken_ = true;
    // Index loop: awake may create objects and behaviours (pools), which wake on their own.
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        // A behaviour skipped here gets its awake() when it is first both enabled and shown.
        if (b->enabled() && b->object().active_in_hierarchy()) activate_behaviour(*b);
    }
}

}  // namespace plat
