#include "monetization/loading_script.h"

#include "platform/loop/world.h"

namespace {

// The routine both loading behaviours run: the handle is held until the load is done.
plat::Routine LoadGame(plat::World& world, std::shared_ptr<plat::SceneLoad>& async) {
    async = world.scene_loader().load_scene_async(kLoadedSceneName);
    while (async && !async->is_done()) co_await plat::NextFrame{};
    async.reset();
}

}  // namespace

void LoadingScript::start() {
    start_routine(LoadNewScene());
}

plat::Routine LoadingScript::LoadNewScene() {
    return LoadGame(world(), async_);
}

void LoadingSceneScript::start() {
    start_routine(LoadNewScene());
}

plat::Routine LoadingSceneScript::LoadNewScene() {
    return LoadGame(world(), async_);
}
