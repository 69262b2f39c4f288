// Autoplay on the real game scene: it plays ordinary rounds through the table's own buttons,
// stops on each of its stops, on a refused stake, and after the round in play on a tap, a key
// or a focus loss. The rounds land on numbers the test chooses (the ball's own landing is
// turned off), so each stop is met on purpose.

#include "shell/autoplay.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "platform/input/keys.h"
#include "shell/help_page.h"
#include "shell/round_history.h"
#include "shell/statistics_board.h"
#include "support/game.h"
#include "support/table.h"
#include "table/ball_controller.h"
#include "table/wheel/spin_playback.h"

namespace {

struct AutoplayTest : ::testing::Test {
    support::GameTable t;
    Autoplay& autoplay = *t.scene().find("AutoplayController")->get<Autoplay>();
    std::deque<int32_t> numbers;  // where the coming rounds land

    void SetUp() override {
        t.game->ballPlayback->onWinningNumber = nullptr;
        // The shell's own spin, then the ball lands at once on the next chosen number.
        autoplay.pressSpin = [this] {
            t.ui->Spin();
            if (t.game->currentState == CurrentState::ROULETTE && !numbers.empty()) {
                t.game->WinningNumber(numbers.front());
                numbers.pop_front();
            }
        };
    }
    int32_t Rounds() const { return t.ui->winCount + t.ui->loseCount; }
    void Start(int32_t rounds) {
        support::Tap(t.world, "Autoplay");
        t.Run(0.5);
        ASSERT_EQ(t.game->currentState, CurrentState::AUTOPLAY);
        support::Tap(t.world, "AutoplayRounds(" + std::to_string(rounds) + ")");
        support::Tap(t.world, "AutoplayStart");
        ASSERT_TRUE(autoplay.running);
    }
    void Finish() {
        ASSERT_TRUE(t.world.run_until([&] { return !autoplay.running; }, 600.0));
    }
    void Key(plat::Key key) {
        plat::KeyPress press;
        press.key = key;
        t.world.input().push_key(press);
        t.Run(1.0 / 30);
    }
};

TEST_F(AutoplayTest, PlaysTheChosenRoundsAsOrdinaryRoundsAndLeavesTheLastResultOnShow) {
    // Losing rounds: three wins would bring the rate-us prompt (a case of the stops).
    t.Bet("Red", 10);
    numbers = {2, 2, 2, 2, 2, 2};
    Start(5);
    EXPECT_EQ(t.scene().find("autoplayCounter")->get<plat::Label>()->text,
              "AUTOPLAY: 5 LEFT   TAP TO STOP");
    Finish();
    EXPECT_EQ(Rounds(), 5);
    EXPECT_EQ(t.ui->loseCount, 5);
    EXPECT_EQ(t.game->totalCoins, 5000 - 5 * 10);
    // Each round was settled and saved as any round is: balance, history, statistics.
    EXPECT_EQ(t.world.prefs().get_string("TotalCoins", ""), "4950");
    EXPECT_EQ(t.world.prefs().get_string("History", ""), "2 2 2 2 2");
    EXPECT_EQ(t.world.prefs().get_int("loseCount", 0), 5);
    EXPECT_EQ(autoplay.lastReason, "AUTOPLAY FINISHED");
    EXPECT_EQ(t.game->currentState, CurrentState::RESULT_FINAL);
    EXPECT_EQ(numbers.size(), 1u);
}

// Each case on a table of its own.
TEST(AutoplayStops, EachStopEndsItAfterTheRoundThatMeetsIt) {
    struct Case {
        const char* what;
        const char* option;  // the dialog's button for it, and how many taps
        int taps;
        int64_t balance;
        std::vector<std::pair<const char*, int32_t>> bets;
        std::deque<int32_t> numbers;
        int32_t rounds;
        const char* reason;
    };
    const Case cases[] = {
        {"any win",
         "AutoplayStopOnWin",
         1,
         5000,
         {{"Number17", 10}},
         {3, 3, 17, 3},
         3,
         "AUTOPLAY STOPPED: A WIN"},
        // A win of 20 goes on; the 1,800 of 17 is above 1,000.
        {"a win above",
         "AutoplayWinLimit",
         1,
         5000,
         {{"Red", 10}, {"Number17", 50}},
         {1, 17, 3},
         2,
         "AUTOPLAY STOPPED: A WIN ABOVE 1,000"},
        // 5200, 5100, then 5000 is not below 5,000; 4900 is.
        {"the balance below",
         "AutoplayBalanceLimit",
         2,
         5200,
         {{"Number17", 100}},
         {3, 3, 3, 3, 3},
         3,
         "AUTOPLAY STOPPED: THE BALANCE IS BELOW 5,000"},
        // The third win of the run brings the rate-us prompt: the player's to answer.
        {"the rate-us prompt",
         nullptr,
         0,
         5000,
         {{"Red", 10}},
         {1, 1, 1, 1},
         3,
         "AUTOPLAY STOPPED"},
        {"a refused stake",
         nullptr,
         0,
         150,
         {{"Number3", 100}},
         {17, 17},
         1,
         "AUTOPLAY STOPPED: NOT ENOUGH COINS FOR THE NEXT ROUND"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        support::GameTable t;
        Autoplay& a = *t.scene().find("AutoplayController")->get<Autoplay>();
        t.game->ballPlayback->onWinningNumber = nullptr;
        std::deque<int32_t> lands = c.numbers;
        a.pressSpin = [&] {
            t.ui->Spin();
            if (t.game->currentState == CurrentState::ROULETTE && !lands.empty()) {
                t.game->WinningNumber(lands.front());
                lands.pop_front();
            }
        };
        t.game->totalCoins.Load(c.balance);
        for (const auto& [area, value] : c.bets) t.Bet(area, value);
        support::Tap(t.world, "Autoplay");
        t.Run(0.5);
        for (int i = 0; i < c.taps; ++i) support::Tap(t.world, c.option);
        support::Tap(t.world, "AutoplayRounds(25)");
        support::Tap(t.world, "AutoplayStart");
        ASSERT_TRUE(a.running);
        ASSERT_TRUE(t.world.run_until([&] { return !a.running; }, 600.0));
        EXPECT_EQ(t.ui->winCount + t.ui->loseCount, c.rounds);
        EXPECT_EQ(a.lastReason, c.reason);
        EXPECT_EQ(t.scene().find("autoplayCounter")->get<plat::Label>()->text, c.reason);
    }
}

TEST_F(AutoplayTest, ATapAKeyOrAFocusLossStopsItAfterTheRoundInPlay) {
    t.Bet("Red", 10);
    const std::function<void()> stops[] = {
        [&] { t.TapEmptySpace(); },
        [&] { Key(plat::Key::Space); },
        [&] {
            t.world.focus(false);
            t.world.focus(true);
        },
    };
    int32_t before = 0;
    for (const auto& stop : stops) {
        numbers = {3, 3, 3};
        if (t.game->currentState == CurrentState::RESULT_FINAL)
            support::Tap(t.world, "ResultPopup");
        t.Run(0.5);
        if (t.game->actualBet == 0) support::Tap(t.world, "RepeatBet");
        t.Run(0.6);
        Start(10);
        t.Run(1.0);
        ASSERT_EQ(t.game->currentState, CurrentState::ROULETTE);
        stop();
        Finish();
        EXPECT_EQ(Rounds(), before + 1);
        EXPECT_EQ(autoplay.lastReason, "AUTOPLAY STOPPED");
        before = Rounds();
    }
}

TEST_F(AutoplayTest, NothingNewOpensDuringASpinOrAResult) {
    auto& board = *t.scene().find("StatisticsBoard")->get<StatisticsBoard>();
    auto& help = *t.scene().find("HelpPage")->get<HelpPage>();
    auto tryAll = [&] {
        const CurrentState before = t.game->currentState;
        board.OpenBoard();
        help.OpenHelp();
        autoplay.OpenAutoplay();
        autoplay.AutoplayStart();
        Key(plat::Key::B);
        Key(plat::Key::F1);
        Key(plat::Key::A);
        EXPECT_EQ(t.game->currentState, before) << CurrentStateName(before);
        EXPECT_FALSE(autoplay.running);
    };
    t.Bet("Red", 10);
    t.ui->Spin();
    tryAll();  // ROULETTE
    t.game->WinningNumber(3);
    t.Run(3.2);
    tryAll();  // RESULT
    t.Run(4.0);
    ASSERT_EQ(t.game->currentState, CurrentState::RESULT_FINAL);
    tryAll();
}

}  // namespace
