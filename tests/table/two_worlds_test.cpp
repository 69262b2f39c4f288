// Two games on one thread: each world reaches its own controllers, so rounds played side by
// side, frame for frame, settle each on its own table.

#include <gtest/gtest.h>

#include "platform/loop/world.h"
#include "shell/ui_controller.h"
#include "support/game.h"
#include "table/game_controller.h"

namespace {

TEST(TwoWorlds, EachPlaysItsOwnRoundOnOneThread) {
    scenes::HeadlessGameOptions first, second;
    first.seed = 3;
    second.seed = 11;
    auto a = support::StartedGame(first);
    auto b = support::StartedGame(second);
    struct Game {
        plat::World* world;
        const char* area;
        GameController* game = nullptr;
    };
    Game games[] = {{a.get(), "Number17"}, {b.get(), "Red"}};
    for (Game& g : games) {
        support::Tap(*g.world, g.area);
        g.world->run_for(1.0);
        g.game = GameController::Instance();
        ASSERT_EQ(g.game->actualBet, 10) << g.area;
    }
    ASSERT_NE(games[0].game, games[1].game);
    for (Game& g : games) support::Tap(*g.world, "Spin");
    // Frame for frame, each world in turn, until both results show.
    auto done = [](Game& g) { return g.game->currentState == CurrentState::RESULT_FINAL; };
    for (int frame = 0; frame < 60 * 30 && !(done(games[0]) && done(games[1])); ++frame)
        for (Game& g : games) g.world->frame(support::kFrame);
    for (Game& g : games) {
        SCOPED_TRACE(g.area);
        ASSERT_TRUE(done(g));
        g.world->make_current();
        EXPECT_EQ(GameController::Instance(), g.game);
        const UIController& ui = *UIController::Instance();
        EXPECT_EQ(ui.winCount + ui.loseCount, 1);
        EXPECT_EQ(g.game->totalCoins, 5000 - 10 + (ui.lastWin > 0 ? ui.lastWin : 0));
    }
}

}  // namespace
