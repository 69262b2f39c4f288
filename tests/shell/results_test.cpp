/*
 * Checks what the end of a round does to the player's statistics, the result screen, the
 * last-numbers strips, the rating prompt and the statistics panel. The tests call the controllers'
 * methods directly on the fixture's table `t`, then read back fields, label texts, animator
 * triggers, sounds, analytics events and stored values. ResultIn books a round and shows it, and
 * dismissing the result is a separate step that may open the rating prompt. Where a test needs a
 * state that play would reach later, it forces that state first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string_view>
#include <vector>

#include "support/table.h"

namespace {

using support::GameTableTest;

// The scene's circle of a number's colour, from a list in the shell's order: green, red, black.
const plat::Sprite* Circle(const std::vector<std::shared_ptr<plat::Sprite>>& circles,
                           std::string_view colour) {
    // Whatever is neither green nor red counts as black, a misspelt colour too. The pointer is
    // borrowed from the list and serves for comparing identity.
    return circles.at(colour == "green" ? 0 : colour == "red" ? 1 : 2).get();
}

// The running average as the statistics keep it: signed 64-bit, wrapping, truncating.
int64_t Average(int64_t average, int64_t n, int64_t result) {
    // The sum is formed in unsigned arithmetic because overflow of signed integers is undefined,
    // while unsigned wraps modulo 2^64.
    const auto sum = static_cast<int64_t>(
        static_cast<uint64_t>(average) * static_cast<uint64_t>(n) + static_cast<uint64_t>(result));
    // n is the number of rounds before this one, so the new result makes n + 1. Signed division
    // cuts toward zero: -361 / 4 gives -90.
    return sum / (n + 1);
}

TEST_F(GameTableTest, ResultIn_KeepsTheStatisticsIn64BitsTruncating) {
    struct Round {
        int64_t value, bet, average, lastWin, highest;
    };
    const Round rounds[] = {
        {720, 80, 720, 720, 720},    // the first round: the payout itself
        {0, 80, 320, 80 * -1, 720},  // (720 - 80) / 2
        {1, 5, 213, 1, 720},         // (640 + 1) / 3, a win below its bet
        {0, 1000, -90, -1000, 720},  // (639 - 1000) / 4 = -90.25, toward zero
        {0, 0, -72, 0, 720},         // a spin without chips: a loss of 0
        {5000, 100, 773, 5000, 5000},
    };
    // The rounds build on one another, since each average starts from the one before, so their
    // order matters. The last one is (-72 * 5 + 5000) / 6 = 773.33, kept as 773.
    for (const auto& r : rounds) {
        t.ui->ResultIn(r.value, r.bet);
        EXPECT_EQ(t.ui->averageWin, r.average) << r.value;
        EXPECT_EQ(t.ui->lastWin, r.lastWin) << r.value;
        EXPECT_EQ(t.ui->highestWin, r.highest) << r.value;
    }
    // A payout above 0 is a win even when it is below the bet, as with 1 for a bet of 5. The three
    // payouts of 0 are losses, the spin without chips included.
    EXPECT_EQ(t.ui->winCount, 3);
    EXPECT_EQ(t.ui->loseCount, 3);
    EXPECT_EQ(t.analytics().count("Win"), 3);
    EXPECT_EQ(t.analytics().count("Lose"), 3);

    // Beyond 64 bits the product wraps.
    t.ui->averageWin = 3000000000000000000;
    // Six rounds are booked by now, so the sum is 3e18 * 6 + 4e18 = 22e18. Less 2^64 that leaves
    // about 3.55e18, and a seventh of it, about 5.08e17, is the new average.
    t.ui->ResultIn(4000000000000000000, 1);
    EXPECT_EQ(t.ui->averageWin, Average(3000000000000000000, 6, 4000000000000000000));
}

TEST_F(GameTableTest, ResultIn_CountsOfRoundsStopAtTheirLimit) {
    // Counts as a stored save may hold them: a wrapped count would make the next average
    // divide by zero.
    t.ui->winCount = INT32_MAX;
    t.ui->loseCount = INT32_MAX;
    // A full count stays where it is instead of wrapping, and the rest of the round is still
    // booked: the loss below sets lastWin to -10.
    t.ui->ResultIn(100, 10);
    EXPECT_EQ(t.ui->winCount, INT32_MAX);
    t.ui->ResultIn(0, 10);
    EXPECT_EQ(t.ui->loseCount, INT32_MAX);
    EXPECT_EQ(t.ui->lastWin, -10);
}

TEST_F(GameTableTest, ResultIn_ShowsTheWinOrTheLossAndSaves) {
    t.ui->ResultIn(1234567, 10);
    EXPECT_EQ(t.ui->winAmount->text, "1,234,567");
    EXPECT_EQ(t.result->fired().back(), "WinIn");
    EXPECT_EQ(t.sound().count(plat::AudioCallKind::OneShot, "soundSource", "applause"), 1);

    // A loss is shown and kept as the negative bet, since the payout itself is 0.
    t.ui->ResultIn(0, 1500);
    EXPECT_EQ(t.ui->loseAmount->text, "-1,500");
    EXPECT_EQ(t.ui->lastWin, -1500);
    EXPECT_EQ(t.result->fired().back(), "LoseIn");
    EXPECT_EQ(t.sound().count(plat::AudioCallKind::OneShot, "soundSource", "fail"), 1);
    EXPECT_EQ(t.analytics().count("Lose"), 1);
    // The amount is stored as text, without the separators of the label.
    EXPECT_EQ(t.world.prefs().get_string("lastWin", ""), "-1500");

    // With no coins left, the loss of this round is also the loss of everything, and that event is
    // the last one sent.
    t.game->totalCoins.Load(0);
    t.ui->ResultIn(0, 5000);
    EXPECT_EQ(t.analytics().events().back().name, "LoseEverything");
}

TEST_F(GameTableTest, RateUs_OpensOnDismissingTheThirdWinningResult) {
    // One whole winning round: the result is booked, the state is set to where a result may be
    // dismissed, and the dismissal clears the table.
    auto win = [&] {
        t.ui->ResultIn(100, 10);
        t.game->currentState.ForceForTest(CurrentState::RESULT_FINAL);
        t.game->ResetTableAfterWinning();
    };
    win();
    win();
    t.ui->ResultIn(100, 10);  // the third win itself opens nothing
    // ResultIn raises the counter, but the prompt waits for the dismissal. That is why the third
    // win is played here in two halves.
    EXPECT_EQ(t.ui->rateUsWinCounter, 3);
    EXPECT_TRUE(t.rateUs->fired().empty());
    t.game->currentState.ForceForTest(CurrentState::RESULT_FINAL);
    t.game->ResetTableAfterWinning();
    EXPECT_EQ(t.rateUs->fired().back(), "In");
    EXPECT_EQ(t.game->currentState, CurrentState::RATE_US);

    // The back key leaves the prompt open; the rate button closes it for good.
    t.world.input().press_back();
    t.world.frame(support::kFrame);
    EXPECT_EQ(t.game->currentState, CurrentState::RATE_US);
    t.pages->storePageUrl = "https://example.org/roulette";
    t.ui->RateUs();
    EXPECT_EQ(t.game->currentState, CurrentState::TABLE);
    EXPECT_EQ(t.rateUs->fired().back(), "Out");
    EXPECT_TRUE(t.ui->wasRated);
    EXPECT_EQ(t.analytics().count("RateUs"), 1);
    auto& links = static_cast<plat::RecordingLinks&>(t.world.links());
    EXPECT_EQ(links.opened(), std::vector<std::string>{"https://example.org/roulette"});
    win();
    // Still the one "In" and the one "Out": once rated, a further win fires nothing on the prompt.
    EXPECT_EQ(t.rateUs->fired().size(), 2u);
    EXPECT_EQ(t.ui->rateUsWinCounter, 3);  // no longer counted once rated
}

TEST_F(GameTableTest, CloseRateUs_EndsThePromptLikeRating) {
    // The counter is set to its threshold by hand, so a single ResultOut opens the prompt without
    // three rounds.
    t.ui->rateUsWinCounter = 3;
    t.ui->ResultOut();
    ASSERT_EQ(t.game->currentState, CurrentState::RATE_US);
    t.ui->CloseRateUs();
    EXPECT_EQ(t.game->currentState, CurrentState::TABLE);
    EXPECT_TRUE(t.ui->wasRated);
    EXPECT_EQ(t.analytics().count("CloseRateUs"), 1);
    EXPECT_TRUE(static_cast<plat::RecordingLinks&>(t.world.links()).opened().empty());
    // Closing counts as rated, so another ResultOut goes back to the table without asking again.
    t.ui->ResultOut();
    EXPECT_EQ(t.game->currentState, CurrentState::TABLE);
}

TEST_F(GameTableTest, LastNumbers_ShiftInTheNewestWithItsColour) {
    t.ui->RefreshLastNumbers(true, 32);
    // The strip starts as 5 6 2 7 15 0. The newest number enters at the front and the 0 at the end
    // drops out.
    EXPECT_EQ(t.ui->lastNumbers, (std::array<int32_t, 6>{32, 5, 6, 2, 7, 15}));
    t.ui->RefreshLastNumbers(true, 0);
    t.ui->RefreshLastNumbers(true, 33);
    const char* colours[] = {"black", "green", "red", "red", "black", "black"};  // 33 0 32 5 6 2
    for (int i = 0; i < 6; ++i) {
        // The table view and the statistics panel have a strip each, and both must follow the same
        // list. The number is the label in the circle's first child.
        for (plat::Image* image : {t.ui->lastNumbersInUI[i], t.ui->lastNumbersInStats[i]}) {
            EXPECT_EQ(image->sprite.get(), Circle(t.ui->lastNumbersSprites, colours[i])) << i;
            EXPECT_EQ(image->object().first_child()->get<plat::Label>()->text,
                      std::to_string(t.ui->lastNumbers[i]));
        }
    }
}

TEST_F(GameTableTest, Start_TheStripShowsTheStoredNumbers) {
    // A new player's stored default, 5 6 2 7 15 0, before any round.
    const char* colours[] = {"red", "black", "black", "red", "black", "green"};
    const auto& circles = t.ui->lastNumbersSprites;
    // The three circles have to be different sprites, or the colour checks of these tests would
    // pass whichever one was shown.
    ASSERT_EQ(std::set<const plat::Sprite*>(
                  {Circle(circles, "green"), Circle(circles, "red"), Circle(circles, "black")})
                  .size(),
              3u);
    for (int i = 0; i < 6; ++i) {
        plat::Image* image = t.ui->lastNumbersInUI[i];
        ASSERT_NE(image->sprite, nullptr) << i;
        EXPECT_EQ(image->sprite.get(), Circle(t.ui->lastNumbersSprites, colours[i])) << i;
        EXPECT_EQ(image->object().first_child()->get<plat::Label>()->text,
                  std::to_string(t.ui->lastNumbers[i]));
    }
}

TEST_F(GameTableTest, WinningNumberIn_ShowsTheBadgeInTheNumbersColour) {
    const std::pair<int, const char*> cases[] = {{0, "green"}, {32, "red"}, {33, "black"}};
    for (const auto& [n, colour] : cases) {
        t.ui->WinningNumberIn(n);
        EXPECT_EQ(t.ui->winningNumber->text, std::to_string(n));
        EXPECT_EQ(t.ui->circleImage->sprite.get(), Circle(t.ui->colorCircles, colour)) << n;
    }
    EXPECT_EQ(t.badge->fired().back(), "In");
    // One sound for each of the three numbers shown.
    EXPECT_EQ(t.sound().count(plat::AudioCallKind::OneShot, "soundSource", "number_in"), 3);
    t.ui->WinningNumberOut();
    EXPECT_EQ(t.badge->fired().back(), "Out");
}

struct RateCase {
    int32_t wins, losses;
    const char* text;
};

TEST_F(GameTableTest, ToStats_FillsThePanelWithTheWinRateInSinglePrecision) {
    // The rate is wins over all rounds, cut to whole percents: 2 of 3 gives 66%. Without rounds it
    // is 0% instead of a division by zero.
    const RateCase cases[] = {
        {0, 0, "0%"},   {1, 2, "33%"}, {2, 1, "66%"},   {1, 6, "14%"},
        {5, 0, "100%"}, {0, 4, "0%"},  {29, 71, "29%"},  // 0.29f x 10000 rounds to 2900 in single
                                                         // precision (2899.99 in double)
    };
    for (const auto& c : cases) {
        t.ui->winCount = c.wins;
        t.ui->loseCount = c.losses;
        t.ui->ToStats();
        EXPECT_EQ(t.ui->winRateText->text, c.text) << c.wins << "/" << c.losses;
        EXPECT_EQ(t.ui->totalSpinsText->text, std::to_string(c.wins + c.losses));
    }
    // The minus sign stands in front of the grouped digits, and a value below 1,000 gets no comma.
    t.ui->averageWin = -1234567;
    t.ui->highestWin = 1000;
    t.ui->lastWin = 999;
    t.ui->ToStats();
    EXPECT_EQ(t.ui->averageWinText->text, "-1,234,567");
    EXPECT_EQ(t.ui->highestWinText->text, "1,000");
    EXPECT_EQ(t.ui->lastSpinText->text, "999");
}

TEST_F(GameTableTest, ToStats_OpensAndClosesThePanel) {
    t.ui->ToStats();
    EXPECT_EQ(t.overlay->fired().back(), "ToStats");
    // The window needs a moment to become active, and the second ToStats closes the panel because
    // it is open.
    t.Run(0.2);
    ASSERT_TRUE(t.statsWindow->active_self());
    t.ui->ToStats();
    EXPECT_EQ(t.overlay->fired().back(), "ToGame");
    t.Run(0.6);  // the panel fades out
    EXPECT_FALSE(t.statsWindow->active_self());
}

TEST_F(GameTableTest, ToStats_FromTheAreYouSureDialogClosesItWithOneClick) {
    t.ui->AreYouSureIn();
    // The clicks are counted from here, so those of opening the dialog stay out. Closing it and
    // opening the panel must together sound like one press.
    const int clicks = t.Clicks();
    t.ui->ToStats();
    EXPECT_EQ(t.Clicks() - clicks, 1);
    EXPECT_EQ(t.areYouSure->fired().back(), "Out");
    EXPECT_EQ(t.game->currentState, CurrentState::TABLE);
    EXPECT_EQ(t.overlay->fired().back(), "ToStats");
}

}  // namespace
