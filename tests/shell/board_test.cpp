// The long history and the statistics board, played on the real game scene: the history is
// committed with the round that adds it, and every figure on the board is the history's.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "platform/input/keys.h"
#include "shell/round_history.h"
#include "shell/statistics_board.h"
#include "support/game.h"
#include "support/stored_file.h"
#include "support/table.h"

namespace {

using support::GameTable;

constexpr double kNow = 1707915900.0;

struct BoardTest : ::testing::Test {
    support::TempDir temp{"board"};
    std::string file = temp.File("progress.db");

    plat::WorldConfig Config() {
        plat::WorldConfig c;
        c.prefs = std::make_unique<plat::Prefs>(file);
        c.clock = std::make_unique<plat::VirtualClock>(kNow);
        return c;
    }
    void Store(const std::string& key, const std::string& value) {
        plat::Prefs prefs(file);
        prefs.set_string(key, value);
        ASSERT_TRUE(prefs.flush());
    }
    std::string Stored(const std::string& key) {
        auto row = support::StoredRowOf(file, key);
        return row ? row->value : "";
    }
    static std::string Text(plat::World& world, const std::string& name) {
        plat::Object* o = world.scene().find(name);
        EXPECT_NE(o, nullptr) << name;
        auto* label = o ? o->get<plat::Label>() : nullptr;
        return label ? label->text : "";
    }
    static void Key(GameTable& t, plat::Key key) {
        plat::KeyPress press;
        press.key = key;
        t.world.input().push_key(press);
        t.Run(1.0 / 30);
    }
};

TEST_F(BoardTest, TheHistoryIsCommittedWithTheSettlementAndOutlivesAKill) {
    Store("History", "3 4");
    {
        plat::World world(Config());
        GameTable t(world);
        t.TakeASeat();
        t.Bet("Number17", 100);
        t.ui->Spin();
        t.game->WinningNumber(17);
        // Read from the file itself, as a kill now would leave it: the round is there whole.
        EXPECT_EQ(Stored("History"), "17 3 4");
        EXPECT_EQ(Stored("LastNumbers"), "17 5 6 2 7 15");
        EXPECT_EQ(Stored("TotalCoins"), std::to_string(5000 - 100 + 3600));
    }  // killed: no quit, no further save
    plat::World world(Config());
    GameTable t(world);
    ASSERT_NE(RoundHistory::Instance(), nullptr);
    EXPECT_EQ(RoundHistory::Instance()->history.Text(), "17 3 4");
}

TEST_F(BoardTest, TheHistoryKeepsItsNewest500AndABrokenOneStartsEmpty) {
    std::string full;
    for (int i = 0; i < 500; ++i) {
        if (i) full += ' ';
        full += std::to_string(i % 37);
    }
    Store("History", full);
    {
        plat::World world(Config());
        GameTable t(world);
        t.TakeASeat();
        t.ui->Spin();
        t.game->WinningNumber(36);
        const std::string saved = Stored("History");
        EXPECT_EQ(saved.substr(0, 5), "36 0 ");
        EXPECT_EQ(ResultHistory::Parse(saved)->size(), 500u);
        // The oldest went.
        EXPECT_EQ(ResultHistory::Parse(saved)->Results().back(), 498 % 37);
    }
    Store("History", "17 x 4");
    plat::World world(Config());
    GameTable t(world);
    EXPECT_EQ(RoundHistory::Instance()->history.size(), 0u);
    EXPECT_TRUE(t.log().contains("stored History is malformed; starting an empty history"));
}

TEST_F(BoardTest, TheBoardShowsTheHistorysFiguresAndClosesBackToThePanel) {
    // Newest first; hand-counted in the statistics tests.
    Store("History", "17 32 0 17 3 32 17 36 1 0");
    plat::World world(Config());
    GameTable t(world);
    t.TakeASeat();
    support::Tap(world, "ToStats");
    t.Run(0.5);
    support::Tap(world, "OpenBoard");
    t.Run(0.5);
    EXPECT_EQ(t.game->currentState, CurrentState::BOARD);
    EXPECT_EQ(Text(world, "hotNumbersText"), "17 x3, 0 x2, 32 x2, 1 x1, 3 x1");
    EXPECT_EQ(Text(world, "coldNumbersText"), "2 x0, 4 x0, 5 x0, 6 x0, 7 x0");
    EXPECT_EQ(Text(world, "redShareText"), "50%");
    EXPECT_EQ(Text(world, "blackShareText"), "30%");
    EXPECT_EQ(Text(world, "zeroShareText"), "20%");
    EXPECT_EQ(Text(world, "columnShareText[1]"), "50%");
    EXPECT_EQ(Text(world, "longestRunsText"), "RED 2   BLACK 1");
    EXPECT_EQ(Text(world, "historyCircles[0]/Number"), "17");
    EXPECT_EQ(Text(world, "historyCircles[9]/Number"), "0");
    EXPECT_FALSE(world.scene().find("historyCircles[10]")->active_self());

    // The back key closes the board and nothing else: the panel under it stays.
    t.world.input().press_back();
    t.Run(0.5);
    EXPECT_EQ(t.game->currentState, CurrentState::TABLE);
    EXPECT_TRUE(t.ui->StatsWindowShown());
    EXPECT_FALSE(world.scene().find("StatisticsBoardScreen")->active_self());

    // B opens it from the table; a round played since is on it when it opens again.
    t.ui->StatsOff();
    t.Run(0.5);
    t.ui->Spin();
    t.game->WinningNumber(5);
    Key(t, plat::Key::B);
    EXPECT_EQ(t.game->currentState, CurrentState::ROULETTE);  // not during the round
    t.Run(7.0);
    support::Tap(world, "ResultPopup");
    t.Run(0.5);
    Key(t, plat::Key::B);
    t.Run(0.5);
    EXPECT_EQ(t.game->currentState, CurrentState::BOARD);
    EXPECT_EQ(Text(world, "historyCircles[0]/Number"), "5");
    EXPECT_EQ(Text(world, "redShareText"), "54%");  // 6 of 11
    support::Tap(world, "CloseBoard");
    EXPECT_EQ(t.game->currentState, CurrentState::TABLE);
}

}  // namespace
