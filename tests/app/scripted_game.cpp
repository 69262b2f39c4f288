/*
 * Wires a script runner to a started game, so that each host frame advances the world by kFrame.
 */
#include "app/scripted_game.h"

#include <string>

#include "support/game.h"
#include "table/current_state.h"
#include "table/game_controller.h"

namespace support {
namespace {

app::ScriptHost GameHost(plat::World& world) {
    app::ScriptHost host;
    host.frame = [&world] { world.frame(kFrame); };
    host.state = [] {
        return std::string(CurrentStateName(GameController::Instance()->currentState));
    };
    return host;
}

}  // namespace

// Members initialise in declaration order: the runner needs world and out built first.
ScriptedGame::ScriptedGame() : world(StartedGame()), runner(*world, GameHost(*world), out) {}

}  // namespace support
