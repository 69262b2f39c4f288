#pragma once
// LoadingScript, LoadingSceneScript: the behaviours of the loading scenes. As soon as their
// scene starts them they load the scene "game" in the background and let it replace theirs
// once it is loaded: nothing is shown, counted or delayed on top of the load.

#include <memory>

#include "platform/loop/scene_loader.h"
#include "platform/routines/routine.h"
#include "platform/scene/behaviour.h"

// The scene the loading scenes lead into.
inline constexpr const char* kLoadedSceneName = "game";

class LoadingScript : public plat::Cloneable<LoadingScript, plat::Behaviour> {
  public:
    void start() override;
    // Starts the load and waits, a frame at a time, until it is done.
    plat::Routine LoadNewScene();
    // The load is running (its handle is held).
    bool Loading() const { return async_ != nullptr; }

  private:
    std::shared_ptr<plat::SceneLoad> async_;
};

class LoadingSceneScript : public plat::Cloneable<LoadingSceneScript, plat::Behaviour> {
  public:
    void start() override;
    plat::Routine LoadNewScene();
    bool Loading() const { return async_ != nullptr; }

  private:
    std::shared_ptr<plat::SceneLoad> async_;
};
