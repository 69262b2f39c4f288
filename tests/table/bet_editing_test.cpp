/*
 * Plays chips onto a roulette table fixture, then undoes, clears and repeats them, checking the
 * stake, the labels, the chip history and the chip selector after each step. The stake in
 * actualBet changes at once, while the two coin labels count towards it over about half a second,
 * so time has to run before a label is read. The expected figures start from a balance of 5000
 * unless a test loads another. Rounds are settled by calling Spin and then WinningNumber, with
 * some states forced instead of played out.
 */
#include <gtest/gtest.h>

#include "support/table.h"
#include "table/coin_text.h"

namespace {

using support::GameTableTest;

// A single scalar fills all four components, so white is opaque too. Grey has to spell out its
// alpha, or it would come out 0.4 as well.
constexpr glm::vec4 kWhite{1.0f};
constexpr glm::vec4 kGrey{0.4f, 0.4f, 0.4f, 1.0f};

// The bet label read every tenth of a second, five times.
std::vector<std::string> BetCount(support::GameTable& t) {
    std::vector<std::string> seen;
    for (int i = 0; i < 5; ++i) {
        // Time runs before the read, so the first sample is the label after one tick and not its
        // starting text. The five calls use up half a second in all.
        t.Run(0.1);
        seen.push_back(t.game->betCountText->text);
    }
    return seen;
}

// The step is a fifth of the change in whole coins: 12 / 5 = 2, giving 2, 4, 6, 8. The last tick
// jumps to the exact total, which absorbs the remainder of 2.
TEST_F(GameTableTest, BetCount_RisesAndFallsInFiveTicks) {
    t.game->currentChipValue = 12;
    const glm::vec2 p = t.PixelOf(t.Area("Number1"));
    // Press and release are queued by hand so that a frame of zero length can handle both. Any
    // time spent here would shift the samples below off their ticks.
    t.Down(p);
    t.world.input().push_pointer(plat::PointerAction::Up, p);
    t.world.frame(0.0);                // the chip is placed without time passing
    EXPECT_EQ(t.game->actualBet, 12);  // final at once
    EXPECT_EQ(BetCount(t), (std::vector<std::string>{"2", "4", "6", "8", "12"}));
    EXPECT_FALSE(t.game->refreshBetRoutine);

    t.game->ResetBet(true);
    EXPECT_EQ(t.game->actualBet, 0);
    // Clearing changes the stake at once, but the balance label still shows 5000 - 12 until the
    // count has run.
    EXPECT_EQ(t.game->totalCountText->text, "4988");
    EXPECT_EQ(BetCount(t), (std::vector<std::string>{"10", "8", "6", "4", "0"}));
    EXPECT_EQ(t.game->totalCountText->text, "5000");
}

TEST_F(GameTableTest, BetCount_ANewRefreshTakesOverFromTheFinalTotal) {
    t.game->currentChipValue = 100;
    t.Tap("Number1");
    // Two ticks in, the first count is still on its way to 100 when the second chip arrives.
    t.Run(0.2);
    t.Tap("Number2");
    EXPECT_EQ(t.game->actualBet, 200);
    t.Run(0.5);
    EXPECT_EQ(t.game->betCountText->text, "200");
    EXPECT_EQ(t.game->totalCountText->text, "4800");
}

TEST_F(GameTableTest, Undo_TakesTheLastChipOffOrOnlyClicks) {
    // With no chips there is nothing to take back: the click still sounds, but no label count
    // starts.
    t.game->Undo();
    EXPECT_EQ(t.Clicks(), 1);
    EXPECT_FALSE(t.game->refreshBetRoutine);

    t.Bet("Number1", 10);
    t.Bet("Red", 50);
    t.game->Undo();
    ASSERT_EQ(t.game->chipHistory.size(), 1u);
    EXPECT_TRUE(t.Slot("Red").chipsInSlot.empty());
    EXPECT_EQ(t.game->actualBet, 10);
    EXPECT_EQ(t.ShownChips(), 1);

    // While the state is ROULETTE, Undo must leave the placed chips alone, so the one remaining
    // chip stays in the history.
    t.game->currentState.ForceForTest(CurrentState::ROULETTE);
    t.game->Undo();
    EXPECT_EQ(t.game->chipHistory.size(), 1u);
}

TEST_F(GameTableTest, ResetBet_OnAnEmptyTableLeavesBothLabels) {
    t.game->ResetBet(true);
    // Clearing starts a count even when nothing changes; it must end on the same figures it began
    // with.
    EXPECT_TRUE(t.game->refreshBetRoutine);
    t.Run(0.6);
    EXPECT_EQ(t.game->betCountText->text, "0");
    EXPECT_EQ(t.game->totalCountText->text, "5000");
}

TEST_F(GameTableTest, BetOperations_CloseTheStatisticsPanel) {
    t.statsWindow->set_active(true);
    t.game->ResetBet(false);
    EXPECT_EQ(t.overlay->fired().back(), "ToGame");
}

// A spun and settled round with these bets, back on the table screen.
void PlayRound(support::GameTable& t, int winning) {
    // Spin comes first because it is the spun bet that RepeatBet later restores. The last 0.6
    // seconds let the label count finish, so a test can sample a new one from its beginning.
    t.game->Spin();
    t.game->WinningNumber(winning);
    t.Run(6.1);
    t.game->currentState.ForceForTest(CurrentState::RESULT_FINAL);
    t.game->ResetTableAfterWinning();
    t.Run(0.6);
}

TEST_F(GameTableTest, RepeatBet_PutsTheLastSpunBetBack) {
    t.game->RepeatBet();  // nothing spun yet: nothing to repeat
    EXPECT_TRUE(t.game->chipHistory.empty());

    t.Bet("Number1", 10, 2);
    t.Bet("Split_1_2", 50);
    t.Bet("Dozen3", 100);
    // Positions are copied now because the round takes these chips off the table and the pool may
    // hand them out again.
    std::vector<glm::vec3> places;
    for (ChipScript* c : t.game->chipHistory) places.push_back(c->object().position());
    // 20 lies outside 1, the split 1-2 and the third dozen, so all of 2 * 10 + 50 + 100 = 170 is
    // lost.
    PlayRound(t, 20);
    EXPECT_EQ(t.game->totalCoins, 5000 - 170);

    t.Bet("Number9", 10);  // cleared by the repeat
    t.game->RepeatBet();
    ASSERT_EQ(t.game->chipHistory.size(), 4u);
    EXPECT_TRUE(t.Cell(9).chipsInSlot.empty());
    EXPECT_EQ(t.Cell(1).chipsInSlot.size(), 2u);
    EXPECT_EQ(t.Slot("Split_1_2").chipsInSlot.size(), 1u);
    EXPECT_EQ(t.Slot("Dozen3").chipsInSlot[0]->value, 100);
    // The history must come back in the order of placing, with stacked chips at their old heights,
    // so a later Undo takes off the same chip as before.
    for (size_t i = 0; i < places.size(); ++i)
        EXPECT_EQ(t.game->chipHistory[i]->object().position(), places[i]);
    EXPECT_EQ(t.game->actualBet, 170);
    EXPECT_EQ(BetCount(t), (std::vector<std::string>{"34", "68", "102", "136", "170"}));
    // The five clicks are the chips placed by hand, 2 + 1 + 1 + 1. The four put back by the repeat
    // add none.
    EXPECT_EQ(t.sound().count(plat::AudioCallKind::OneShot, "soundSource", "chip_click"), 5);
}

TEST_F(GameTableTest, RepeatBet_BeyondTheBalanceClearsTheTableAndWarns) {
    t.Bet("Number1", 1000, 3);
    PlayRound(t, 2);
    EXPECT_EQ(t.game->totalCoins, 2000);
    t.Bet("Number5", 10);
    // The recorded bet needs 3000 and 2000 are left. None of it is placed, not even the part that
    // would fit, and the chip on 5 goes too.
    t.game->RepeatBet();
    EXPECT_TRUE(t.game->chipHistory.empty());
    EXPECT_EQ(t.ShownChips(), 0);
    EXPECT_TRUE(t.game->insufficientCoinRoutine);
}

TEST_F(GameTableTest, RepeatBet_OnAnotherTableDoesNothing) {
    t.Bet("Number1", 10);
    PlayRound(t, 2);
    // The recorded bet belongs to the table it was spun on, so changing the table number is enough
    // to block the repeat.
    t.game->currentTable = 3;
    t.game->RepeatBet();
    EXPECT_TRUE(t.game->chipHistory.empty());
}

TEST_F(GameTableTest, RepeatBet_RestoresRecordedValuesNotALeftoverAllInMark) {
    // Round one: 10 on 1, then everything else all in on Red; 1 wins (red).
    t.Bet("Number1", 10);
    t.game->SetChipAllIn(kAllInButtonValue);
    t.Tap("Red");
    ASSERT_EQ(t.game->chipHistory[1]->value, 4990);
    PlayRound(t, 1);
    // The whole 5000 was staked; 1 returns 10 * 36 = 360 and Red returns 2 * 4990, which leaves
    // 10340.
    const int64_t balance = 5000 + 360 + 2 * 4990 - 5000;
    ASSERT_EQ(t.game->totalCoins, balance);

    // The pooled chips keep their marks; the repeat must stake the recorded 4990 on Red, not
    // the whole balance left, whether all-in mode is off or still on.
    for (bool allIn : {false, true}) {
        // Choosing a plain value switches all-in mode off for the first pass; the end of that pass
        // switches it on for the second.
        if (!allIn) t.game->SetChipValue(10);
        ASSERT_EQ(t.game->isAllIn, allIn);
        t.game->RepeatBet();
        // Still two on the second pass, because the repeat clears the chips of the first one
        // before placing its own.
        ASSERT_EQ(t.game->chipHistory.size(), 2u);
        EXPECT_EQ(t.game->chipHistory[1]->value, 4990);
        EXPECT_FALSE(t.game->chipHistory[1]->allInChip);
        EXPECT_EQ(t.game->actualBet, 5000);
        t.Run(0.6);
        EXPECT_EQ(t.game->totalCountText->text, table::ShortCoinText(balance - 5000));
        if (!allIn) t.game->SetChipAllIn(kAllInButtonValue);
    }
}

TEST_F(GameTableTest, AllInMode_BetIsWhatLiesOnTheTable) {
    // All in chosen after the chips were placed: the bet is still the chips' 60, and a lost
    // round costs 60, not the whole balance.
    t.Bet("Number1", 10);
    t.Bet("Number2", 50);
    t.game->SetChipAllIn(kAllInButtonValue);
    t.game->RefreshBet();
    EXPECT_EQ(t.game->actualBet, 60);
    // Undoing an all-in chip returns its stake.
    t.Tap("Red");
    EXPECT_EQ(t.game->actualBet, 5000);
    t.game->Undo();
    EXPECT_EQ(t.game->actualBet, 60);
    t.game->Spin();
    // 3 is red, but the Red chip has been undone and must not pay. The chips on 1 and 2 lose, so
    // 5000 - 60 remains.
    t.game->WinningNumber(3);
    EXPECT_EQ(t.game->totalCoins, 4940);
}

// Expected result for one chip value: the lit index in chipSelectors, the shown index in chipSets
// and the height of the line marker, which drops by 140 for each set.
struct SelectorCase {
    int32_t value;
    int marker;
    int set;
    float lineY;
};

TEST_F(GameTableTest, RefreshSelector_MarksTheValueAndShowsItsSet) {
    // A balance this large keeps RefreshSelector from stepping any of the values down. The cases
    // share one game, so each must also switch off what the previous one lit.
    t.game->totalCoins.Load(2000000000);
    const SelectorCase cases[] = {
        {10, 0, 0, 220.0f},         {100, 2, 0, 220.0f},         {500, 3, 0, 220.0f},
        {2500, 1, 1, 80.0f},        {25000, 0, 2, -60.0f},       {1000000, 3, 2, -60.0f},
        {100000000, 3, 3, -200.0f}, {1000000000, 4, 3, -200.0f},  // entry 16: outside the sets
        {777, 4, 1, 80.0f},
    };
    for (const auto& c : cases) {
        t.game->currentChipValue = c.value;
        t.game->RefreshSelector();
        for (int m = 0; m < 5; ++m)
            EXPECT_EQ(t.game->chipSelectors[m]->active_self(), m == c.marker)
                << c.value << " " << m;
        for (int s = 0; s < 4; ++s)
            EXPECT_EQ(t.game->chipSets[s]->active_self(), s == c.set) << c.value << " " << s;
        EXPECT_EQ(t.game->chipLineSelector->anchored_position().x, -5.0f);
        EXPECT_EQ(t.game->chipLineSelector->anchored_position().y, c.lineY) << c.value;
    }
}

TEST_F(GameTableTest, SetChipValue_AboveTheWholeBalanceOnlyClosesTheSelection) {
    t.game->OpenChipSelection();
    EXPECT_EQ(t.game->currentState, CurrentState::CHIP_SELECT);
    EXPECT_TRUE(t.game->chipSelectionScreen->active_self());
    EXPECT_TRUE(t.game->chipSelectorsInSmallScreen[0]->active_self());
    // 10000 exceeds the whole 5000, so the old value of 10 stays; there is no stepping down as
    // there is for a value above just the coins left.
    t.game->SetChipValue(10000);
    EXPECT_EQ(t.game->currentChipValue, 10);
    EXPECT_EQ(t.game->currentState, CurrentState::TABLE);
    EXPECT_FALSE(t.game->chipSelectionScreen->active_self());
}

TEST_F(GameTableTest, SetChipValue_AboveWhatIsLeftStepsDownUntilItFits) {
    t.Bet("Number1", 100, 3);
    t.Bet("Number2", 1000, 4);  // 4300 on the table, 700 left
    const int clicks = t.Clicks();
    t.game->SetChipValue(2500);
    EXPECT_EQ(t.game->currentChipValue, 500);  // 2500 -> 1000 -> 500
    // One click for each value tried: 2500, 1000 and 500.
    EXPECT_EQ(t.Clicks() - clicks, 3);
    EXPECT_TRUE(t.game->chipSelectors[3]->active_self());
}

TEST_F(GameTableTest, StepDown_StopsAtTenAndKeepsValuesTheBalanceCannotReach) {
    t.game->totalCoins.Load(5);
    t.game->currentChipValue = 100;
    t.game->RefreshSelector();
    EXPECT_EQ(t.game->currentChipValue, 100);  // the whole balance is below 50: it stays
    // With 60 coins the step down from 100 has somewhere to land, since 50 fits.
    t.game->totalCoins.Load(60);
    t.game->RefreshSelector();
    EXPECT_EQ(t.game->currentChipValue, 50);
    t.game->totalCoins.Load(7);
    t.game->currentChipValue = 10;
    t.game->RefreshSelector();
    EXPECT_EQ(t.game->currentChipValue, 10);
    t.Tap("Number1");
    EXPECT_TRUE(t.game->chipHistory.empty());
    EXPECT_TRUE(t.game->insufficientCoinRoutine);
}

// The all-in chip takes all 5000, so no value fits any more. Settling on 10 must not end all-in
// mode, which choosing 10 through SetChipValue would do.
TEST_F(GameTableTest, StepDown_KeepsAllInModeOnTen) {
    t.game->SetChipAllIn(kAllInButtonValue);
    t.Bet("Number1", 10);  // all in: nothing left
    EXPECT_TRUE(t.game->isAllIn);
    EXPECT_EQ(t.game->currentChipValue, 10);
}

TEST_F(GameTableTest, ChipAvailability_GreysWhatTheBalanceLeftCannotPay) {
    t.Bet("Number1", 1000, 4);
    t.Bet("Number2", 100, 4);  // 4400 on the table, 600 left
    for (size_t i = 0; i < kTableChipValues.size(); ++i) {
        // The limit is inclusive and counts the coins left, not the balance: 500 stays white and
        // 1000 turns grey. Both button rows follow the order of kTableChipValues.
        const glm::vec4 expected = kTableChipValues[i] <= 600 ? kWhite : kGrey;
        EXPECT_EQ(t.game->chipButtons[i]->color, expected) << i;
        EXPECT_EQ(t.game->chipButtonsInSmallScreen[i]->color, expected) << i;
    }
}

}  // namespace
