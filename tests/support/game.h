#pragma once
// Shared helpers of the tests that play the real game scene: a started headless game built by
// the scene's own wiring, taps through the real input path that fail the way a player's finger
// would (hidden, off the screen, under another control), and temporary folders.

#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "scenes/game_scene.h"

namespace plat {
class World;
}

namespace support {

// Seconds of one frame at the game's frame rate cap.
inline constexpr double kFrame = 1.0 / 30.0;

// A folder of the test's own (and of this run's: other runs on the machine use other folders)
// under the test temporary folder, emptied at creation and removed with the object.
struct TempDir {
    std::filesystem::path path;
    explicit TempDir(const std::string& tag);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string File(const std::string& name) const { return (path / name).string(); }
};

// The game scene, woken and started. With `answerPrivacy` the first start's privacy notice is
// answered as a player would answer it, with a tap on its I AGREE button.
std::unique_ptr<plat::World> StartedGame(const scenes::HeadlessGameOptions& options = {},
                                         bool answerPrivacy = true);

// Answers the privacy notice of a first start as a player would (a tap on I AGREE once it has
// faded in), when it shows.
void AnswerPrivacy(plat::World& world);

// A tap on a named object (a UI element's centre, a 3D object's projection): pointer down, one
// frame, up, one frame. The test fails, naming the reason, when a player could not reach it.
void Tap(plat::World& world, const std::string& name);
// As Tap, with the press and the release inside one frame: a quick mouse click.
void Click(plat::World& world, const std::string& name);
// A tap on a pixel, whatever lies there.
void TapAt(plat::World& world, glm::vec2 pixel);
// The screen point of a named object (centre or projection), whatever covers it.
glm::vec2 PointOf(plat::World& world, const std::string& name);

}  // namespace support
