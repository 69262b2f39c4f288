// The headless front end: the whole game without a window or a sound card, driven by a script
// as fast as the CPU allows.
#include <iostream>

#include "app/session.h"

namespace app {

int RunHeadless(const Options& options) {
    if (options.script.empty()) {
        std::cerr << "roulette: --headless needs --script FILE (or - for standard input)\n";
        return 2;
    }
    plat::DeviceInfo device;
    device.screen_size = {1280, 720};
    device.gpu_name = options.gpu_name;
    int status = 0;
    auto folder = ClaimDataFolder(options, status);
    if (!folder) return status;
    auto session = LoadThroughLoadingScene(
        [&] { return MakeSession(options, std::move(*folder), HeadlessAudio, device); }, device,
        [](plat::World& loading) { loading.frame(1.0 / loading.time().target_frame_rate()); });
    plat::World& world = *session->world;
    world.wake();

    ScriptHost host = GameScriptHost(*session);
    host.frame = [&world] {
        world.frame(1.0 / world.time().target_frame_rate());
        if (g_stop_requested.load()) world.quit();
    };
    status = RunScript(options.script, world, std::move(host));
    // Whatever the script did, leaving runs the quit hooks, which save the progress.
    world.quit();
    return status;
}

}  // namespace app
