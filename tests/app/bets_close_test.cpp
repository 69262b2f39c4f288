// Bets close at Spin. Where the ball starts says much about where it ends (a real wheel does the
// same), so nothing a player can do once it is thrown may place, take back or change a chip:
// not a tap or a click on the felt or on the bet controls, not a drag, not a key, not a script
// line, not the controls' own operations, from the throw until the table is cleared.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/scripted_game.h"
#include "platform/loop/world.h"
#include "platform/scene/scene.h"
#include "shell/ui_controller.h"
#include "support/game.h"
#include "table/bet_areas.h"
#include "table/current_state.h"
#include "table/game_controller.h"
#include "table/layout.h"

namespace {

// What lies on the table: the bet, each chip and each area's stake.
struct Stakes {
    int64_t actualBet = 0;
    std::vector<int64_t> chips, areas;
    bool operator==(const Stakes&) const = default;
};

void PrintTo(const Stakes& s, std::ostream* os) {
    *os << "bet " << s.actualBet << ", " << s.chips.size() << " chips, areas";
    for (int64_t a : s.areas)
        if (a) *os << " " << a;
}

Stakes Read(const GameController& g) {
    Stakes s;
    s.actualBet = g.actualBet;
    for (const ChipScript* c : g.chipHistory) s.chips.push_back(c->value);
    for (const LayoutNumber* n : g.layoutNumbers) s.areas.push_back(n ? n->valueInSlot : -1);
    for (const LayoutSlot* a : g.slotsInLayout) s.areas.push_back(a ? a->valueInSlot : -1);
    return s;
}

TEST(BetsClose, NoInputChangesTheBetFromTheThrowUntilTheTableIsCleared) {
    support::ScriptedGame scripted;
    auto& world = scripted.world;
    auto& runner = scripted.runner;
    GameController& game = *GameController::Instance();

    for (const char* line : {"tap Number17", "tap Red", "tap Split_1_2", "wait 1"})
        ASSERT_EQ(runner.execute(line), std::nullopt) << line;
    const Stakes placed = Read(game);
    ASSERT_EQ(placed.actualBet, 30);

    // Where the felt and the bet controls are while bets are open: a finger that remembers them
    // taps there later, whatever covers the place by then.
    const std::vector<std::string> targets = {
        "Number17", "Number5",   "Red",  "Dozen1",         "Undo",
        "ResetBet", "RepeatBet", "Spin", "chipButtons[0]", "chipButtons[3]"};
    std::vector<glm::vec2> pixels;
    for (const std::string& name : targets) pixels.push_back(support::PointOf(*world, name));

    ASSERT_EQ(runner.execute("tap Spin"), std::nullopt);
    ASSERT_EQ(game.currentState, CurrentState::ROULETTE);
    // Spin counts each area's stake; the bet and the chips are the ones placed.
    const Stakes atSpin = Read(game);
    EXPECT_EQ(atSpin.actualBet, placed.actualBet);
    EXPECT_EQ(atSpin.chips, placed.chips);

    const auto tryEverything = [&](const char* when) {
        SCOPED_TRACE(when);
        // Script lines: what they cannot reach they refuse, and what they reach changes nothing.
        std::vector<std::string> lines;
        for (const std::string& name : targets) {
            lines.push_back("tap " + name);
            lines.push_back("click " + name);
        }
        lines.push_back("drag Number5 Red");
        for (const char* key : {"Space", "Backspace", "C", "R", "1", "2", "3", "4", "5", "Return",
                                "Tab", "Tab", "Return", "Escape", "Escape"})
            lines.push_back(std::string("key ") + key);
        for (const std::string& line : lines) {
            runner.execute(line);
            EXPECT_EQ(Read(game), atSpin) << line;
        }
        // A finger on the screen, and on the places the felt and the controls had.
        for (size_t i = 0; i < pixels.size(); ++i) {
            support::TapAt(*world, pixels[i]);
            EXPECT_EQ(Read(game), atSpin) << "a tap where " << targets[i] << " was";
        }
        // The controls' operations themselves, as a button bound to them would call them.
        game.Undo();
        game.ResetBet(true);
        game.RepeatBet();
        game.SetChipValue(500);
        game.currentSlot = world->scene().find("Number5");
        game.PlaceChip();
        game.currentSlot = nullptr;
        EXPECT_EQ(Read(game), atSpin) << "the operations";
        EXPECT_NE(game.currentState, CurrentState::TABLE);
    };

    tryEverything("just after the throw");
    ASSERT_EQ(runner.execute("wait 4"), std::nullopt);
    ASSERT_EQ(game.currentState, CurrentState::ROULETTE) << "the ball still runs";
    tryEverything("while the ball runs");
    ASSERT_EQ(runner.execute("wait-state RESULT 90"), std::nullopt);
    tryEverything("with the result on show");

    // The round is paid from the bet as it lay at Spin: 10 on 17 (x36), 10 on red (x2) and 10
    // on the split 1-2 (x18).
    const int n = UIController::Instance()->lastNumbers[0];
    const int64_t win =
        (n == 17 ? 360 : 0) + (table::IsRed(n) ? 20 : 0) + (n == 1 || n == 2 ? 180 : 0);
    EXPECT_EQ(game.totalCoins, 5000 - 30 + win) << "winner " << n;
}

}  // namespace
