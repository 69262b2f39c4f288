#pragma once
// The app tests' own helper (the shared support cannot link the app): a script runner over a
// started headless game, stepping frames of the game's length and reading the screen state
// from the game controller.

#include <memory>
#include <sstream>

#include "app/script_runner.h"
#include "platform/loop/world.h"

namespace support {

struct ScriptedGame {
    ScriptedGame();
    std::unique_ptr<plat::World> world;
    std::ostringstream out;  // what `dump` prints
    app::ScriptRunner runner;
};

}  // namespace support
