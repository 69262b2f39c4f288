#pragma once
// The "game" scene: the table, the wheel, the chips, the camera rig and every screen, with
// the controllers' references wired. Objects are named as the automation expects: after the
// field that references them (`betCountText`, `chipButtons[3]`), after the operation a button
// calls (`Spin`, `SetChipValue(500)`), the bet areas `Number0`..`Number36`, `Split_1_2`, ...

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "monetization/outside_pages.h"

namespace plat {
class World;
}

namespace scenes {

inline constexpr const char* kGameSceneName = "game";

struct GameSceneOptions {
    // The are-you-sure dialog's confirming button: save the progress, then leave. Empty:
    // the world's quit (whose quit hooks save).
    std::function<void()> quitGame;
    // The addresses of the outside pages (the data folder's settings).
    OutsidePages pages;
};

// Builds the scene into the world's (empty) scene. Call before the world wakes.
void BuildGameScene(plat::World& world, const GameSceneOptions& options = {});

// A world for tests: headless services (in-memory preferences unless a path is given, a
// recording log, analytics and audio, seeded random), the game scene built, woken and
// started (one frame run).
struct HeadlessGameOptions {
    uint64_t seed = 1;
    glm::ivec2 screen{1280, 720};
    std::string prefsPath = ":memory:";
    bool start = true;  // run the first frame (wake and start every behaviour)
    GameSceneOptions scene;
};
std::unique_ptr<plat::World> MakeHeadlessGameWorld(const HeadlessGameOptions& options = {});

}  // namespace scenes
