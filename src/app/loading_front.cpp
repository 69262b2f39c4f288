// The game starts on the loading scene: a world of its own that shows the game's name while
// its LoadingScript asks for the "game" scene; the front end builds the game between the
// loading scene's frames and hands over once the script has seen the load done.
#include <string>

#include "app/session.h"
#include "monetization/loading_script.h"
#include "platform/scene/scene.h"
#include "scenes/game_scene.h"
#include "scenes/loading_scene.h"
#include "shell/quality_setting_controller.h"

namespace app {
namespace {

// Answers a load of "game" by building it when the front end says (between frames).
class GameSceneLoader : public plat::SceneLoader {
  public:
    std::shared_ptr<plat::SceneLoad> load_scene_async(std::string_view name) override {
        requested = std::string(name);
        load = std::make_shared<plat::FlagLoad>();
        return load;
    }
    std::string requested;
    std::shared_ptr<plat::FlagLoad> load;
};

}  // namespace

std::unique_ptr<Session> LoadThroughLoadingScene(
    const std::function<std::unique_ptr<Session>()>& build, const plat::DeviceInfo& device,
    const std::function<void(plat::World&)>& frame) {
    plat::WorldConfig config;
    config.scene_name = scenes::kLoadingSceneName;
    config.device = device;
    // The preset the game will pick for this GPU: the loading scene shows no 3D, and on a
    // software renderer the multisampled targets of the default preset would only add to the
    // start's peak of memory.
    config.device.quality_preset = QualitySettingController::PresetOf(
        QualitySettingController::QualityForGpu(device.gpu_name));
    auto loader = std::make_unique<GameSceneLoader>();
    GameSceneLoader& requests = *loader;
    config.scenes = std::move(loader);
    auto loading = std::make_unique<plat::World>(std::move(config));
    scenes::BuildLoadingScene(*loading);
    loading->wake();
    plat::Object* holder = loading->scene().find("LoadingScript");
    LoadingScript* script = holder ? holder->get<LoadingScript>() : nullptr;

    std::unique_ptr<Session> session;
    bool built = false;
    // The first frame starts the script, which asks for the game; the next one lets it see
    // the load done, and the game takes over.
    for (int frames = 0; frames < 3 || (script && script->Loading()); ++frames) {
        frame(*loading);
        if (requests.load && !requests.load->done) {
            if (requests.requested == scenes::kGameSceneName) {
                session = build();
                built = true;
            } else {
                loading->log().write("no scene named " + requests.requested + " to load");
            }
            requests.load->done = true;
        }
        if (session && !(script && script->Loading())) break;
    }
    loading.reset();
    // A loading scene that never asked still leads into the game.
    if (!built) session = build();
    return session;
}

}  // namespace app
