#include "platform/render/render_registry.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace plat {
namespace {
// Worlds may run on several threads at once (the simulator runs one per core); the map is
// shared, each registry in it belongs to one world's thread.
std::mutex registries_mutex;
std::unordered_map<const World*, std::unique_ptr<RenderRegistry>>& registries() {
    static std::unordered_map<const World*, std::unique_ptr<RenderRegistry>> map;
    return map;
}
}  // namespace

RenderRegistry& RenderRegistry::of(World& world) {
    std::lock_guard lock(registries_mutex);
    auto& slot = registries()[&world];
    if (!slot) slot = std::make_unique<RenderRegistry>();
    return *slot;
}

RenderRegistry* RenderRegistry::find(World& world) {
    std::lock_guard lock(registries_mutex);
    auto it = registries().find(&world);
    return it == registries().end() ? nullptr : it->second.get();
}

template <class T>
void RenderRegistry::remove_from(World& world, std::vector<T*> RenderRegistry::*list, T* item) {
    std::lock_guard lock(registries_mutex);
    auto it = registries().find(&world);
    if (it == registries().end()) return;
    auto& v = (*it->second).*list;
    v.erase(std::remove(v.begin(), v.end(), item), v.end());
    // A world that shows nothing drawable keeps no entry, so a later world made at the same
    // address starts clean.
    if (it->second->empty()) registries().erase(it);
}

void RenderRegistry::add(World& world, Camera* c) {
    of(world).cameras_.push_back(c);
}
void RenderRegistry::add(World& world, Light* l) {
    of(world).lights_.push_back(l);
}
void RenderRegistry::add(World& world, MeshRenderer* m) {
    of(world).mesh_renderers_.push_back(m);
}
void RenderRegistry::add(World& world, ParticleSystem* p) {
    of(world).particle_systems_.push_back(p);
}
void RenderRegistry::add(World& world, RenderPreparer* p) {
    of(world).preparers_.push_back(p);
}
void RenderRegistry::remove(World& world, Camera* c) {
    remove_from(world, &RenderRegistry::cameras_, c);
}
void RenderRegistry::remove(World& world, Light* l) {
    remove_from(world, &RenderRegistry::lights_, l);
}
void RenderRegistry::remove(World& world, MeshRenderer* m) {
    remove_from(world, &RenderRegistry::mesh_renderers_, m);
}
void RenderRegistry::remove(World& world, ParticleSystem* p) {
    remove_from(world, &RenderRegistry::particle_systems_, p);
}
void RenderRegistry::remove(World& world, RenderPreparer* p) {
    remove_from(world, &RenderRegistry::preparers_, p);
}

}  // namespace plat
