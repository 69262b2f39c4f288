#pragma once
// RenderRegistry: the live cameras, lights, mesh renderers, particle systems and render
// preparers of one world, in the order they became live (enabled on an object shown in the
// hierarchy). The components add and remove themselves; the renderer and the particle tick read
// the lists.
//
// Each world's registry is used only on the thread that drives that world.

#include <vector>

namespace plat {

class World;
class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class RenderPreparer;

class RenderRegistry {
  public:
    // The registry of a world, made on first use. The reference stays valid while any of the
    // world's render components is live.
    static RenderRegistry& of(World& world);
    // The registry of a world if it has one, else null (never allocates).
    static RenderRegistry* find(World& world);

    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Light*>& lights() const { return lights_; }
    const std::vector<MeshRenderer*>& mesh_renderers() const { return mesh_renderers_; }
    const std::vector<ParticleSystem*>& particle_systems() const { return particle_systems_; }
    const std::vector<RenderPreparer*>& preparers() const { return preparers_; }

    // Called by the components from on_live and on_unlive.
    static void add(World& world, Camera* c);
    static void add(World& world, Light* l);
    static void add(World& world, MeshRenderer* m);
    static void add(World& world, ParticleSystem* p);
    static void add(World& world, RenderPreparer* p);
    static void remove(World& world, Camera* c);
    static void remove(World& world, Light* l);
    static void remove(World& world, MeshRenderer* m);
    static void remove(World& world, ParticleSystem* p);
    static void remove(World& world, RenderPreparer* p);

  private:
    bool empty() const {
        return cameras_.empty() && lights_.empty() && mesh_renderers_.empty() &&
               particle_systems_.empty() && preparers_.empty();
    }
    template <class T>
    static void remove_from(World& world, std::vector<T*> RenderRegistry::*list, T* item);

    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<MeshRenderer*> mesh_renderers_;
    std::vector<ParticleSystem*> particle_systems_;
    std::vector<RenderPreparer*> preparers_;
};

}  // namespace plat
