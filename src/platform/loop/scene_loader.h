#pragma once
// SceneLoader: loads a scene by name in the background; when the load is done the new scene
// replaces the running one (the front end switches to its world).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// One load in progress; the loader keeps it going, the caller only asks.
class SceneLoad {
  public:
    virtual ~SceneLoad() = default;
    virtual bool is_done() const = 0;
};

class SceneLoader {
  public:
    virtual ~SceneLoader() = default;
    // Starts loading the scene; the returned load reports when it is done.
    virtual std::shared_ptr<SceneLoad> load_scene_async(std::string_view name) = 0;
};

// A load that the owner marks done.
class FlagLoad : public SceneLoad {
  public:
    bool is_done() const override { return done; }
    bool done = false;
};

// Records the scenes asked for; each load is done once the test (or the owner) says so.
class RecordingSceneLoader : public SceneLoader {
  public:
    std::shared_ptr<SceneLoad> load_scene_async(std::string_view name) override {
        requested.emplace_back(name);
        last = std::make_shared<FlagLoad>();
        return last;
    }
    std::vector<std::string> requested;
    std::shared_ptr<FlagLoad> last;
};

}  // namespace plat
