#include <gtest/gtest.h>

#include "platform/physics/collider.h"
#include "support/table.h"

namespace {

using support::GameTableTest;

TEST_F(GameTableTest, Start_NewPlayerHas5000AndTheTableScreen) {
    EXPECT_EQ(t.game->totalCoins, 5000);
    EXPECT_EQ(t.game->currentState, CurrentState::TABLE);
    EXPECT_EQ(t.game->totalCountText->text, "5000");
    EXPECT_EQ(t.game->poolOfChips.size(), 20u);
    EXPECT_EQ(t.ShownChips(), 0);
    EXPECT_EQ(t.game->slotsInLayout.size(), 120u);
    // The quality preset has the last word over the round controller's 30: 60 on this machine.
    EXPECT_EQ(t.world.time().target_frame_rate(), 60);
    EXPECT_EQ(GameController::Instance(), t.game);
}

TEST_F(GameTableTest, WinningNumber_PaysTheWorkedExample) {
    // 10 on 17, 20 on a split that 17 lists (x18), 50 on an even-money box it does not (x2).
    t.Bet("Number17", 10);
    t.Bet("Split_17_18", 10, 2);
    t.Bet("Even", 50);
    t.Run(0.6);
    EXPECT_EQ(t.game->actualBet, 80);
    EXPECT_EQ(t.game->totalCountText->text, "4920");

    t.ui->Spin();
    t.game->WinningNumber(17);
    EXPECT_TRUE(t.log().contains("winningNumberIs 17"));
    EXPECT_TRUE(t.log().contains("you win 720 coins"));
    EXPECT_EQ(t.game->totalCoins, 5000 + 720 - 80);
    // The label keeps the balance left before the spin until the table is cleared.
    EXPECT_EQ(t.game->totalCountText->text, "4920");
}

TEST_F(GameTableTest, WinningNumber_LosesTheBetWhenNothingCoversIt) {
    t.Bet("Number17", 10);
    t.Bet("Even", 50);
    t.ui->Spin();
    t.game->WinningNumber(3);
    EXPECT_TRUE(t.log().contains("you win 0 coins"));
    EXPECT_EQ(t.game->totalCoins, 4940);
}

// 100 on every area at once, each pocket settled through WinningNumber. What a pocket pays is
// 100 x the multiplier of every area covering it: 0 its cell (36), three splits (18), two trios
// (12) and the first four (9); 17 its cell, four splits, a street, four corners, two lines, a
// dozen, a column and three even-money boxes; the corners of the grid have fewer neighbours.
// Over the 37 pockets the table returns 36 x each stake: 36/37 on average.
struct Payout {
    int number;
    int64_t win;
};

TEST_F(GameTableTest, WinningNumber_PaysEveryPocketOfAFullTable) {
    const Payout cases[] = {
        {0, 12300},  {1, 15000},  {2, 18900},  {3, 15000},  {4, 14400},  {5, 18000},  {6, 14400},
        {7, 14400},  {8, 18000},  {9, 14400},  {10, 14400}, {11, 18000}, {12, 14400}, {13, 14400},
        {14, 18000}, {15, 14400}, {16, 14400}, {17, 18000}, {18, 14400}, {19, 14400}, {20, 18000},
        {21, 14400}, {22, 14400}, {23, 18000}, {24, 14400}, {25, 14400}, {26, 18000}, {27, 14400},
        {28, 14400}, {29, 18000}, {30, 14400}, {31, 14400}, {32, 18000}, {33, 14400}, {34, 11100},
        {35, 13800}, {36, 11100},
    };
    constexpr int64_t kStake = 157 * 100;
    t.game->totalCoins.Load(1000000);
    for (plat::Object* area : t.areas) t.Bet(area->name(), 100);
    ASSERT_EQ(t.game->chipHistory.size(), 157u);
    t.Run(0.6);
    ASSERT_EQ(t.game->actualBet, kStake);
    t.ui->Spin();  // counts the stakes on each area
    int64_t total = 0;
    for (const Payout& c : cases) {
        // Each pocket settles the same table again, as a fresh spin of the same bet would.
        t.game->currentState.ForceForTest(CurrentState::ROULETTE);
        const int64_t before = t.game->totalCoins;
        t.game->WinningNumber(c.number);
        EXPECT_TRUE(t.log().contains("you win " + std::to_string(c.win) + " coins")) << c.number;
        EXPECT_EQ(t.game->totalCoins - before, c.win - kStake) << c.number;
        total += c.win;
    }
    EXPECT_EQ(total, 36 * kStake);
}

TEST_F(GameTableTest, WinningNumber_LightsTheCellAndTheSpecialBoxesOfTheNumber) {
    t.ui->Spin();
    t.game->WinningNumber(17);
    EXPECT_TRUE(t.Area("Number17").first_child()->active_self());
    for (const char* box : {"Dozen2", "Column2", "Black", "Odd", "Low"})
        EXPECT_TRUE(t.Area(box).first_child()->active_self()) << box;
    EXPECT_FALSE(t.Area("Red").first_child()->active_self());
    EXPECT_FALSE(t.Area("Number18/SlotHighLight").active_self());  // no split is lit
}

TEST_F(GameTableTest, Round_RunsFromSpinToClearedTable) {
    t.Bet("Red", 100);
    t.Bet("Number3", 50);
    t.Bet("Corner_1_2_4_5", 10);
    t.Run(0.6);
    t.ui->Spin();
    EXPECT_EQ(t.game->currentState, CurrentState::ROULETTE);
    EXPECT_TRUE(t.Fired(t.overlay, "ToRoulette"));
    EXPECT_TRUE(t.Fired(t.cameraRig, "ToRoulette"));
    EXPECT_EQ(t.game->lastBet, 160);
    ASSERT_EQ(t.game->lastChipHistory.size(), 3u);
    EXPECT_EQ(t.game->lastChipHistory[0].layoutSlot, &t.Slot("Red"));
    EXPECT_EQ(t.game->lastChipHistory[1].layoutnumber, &t.Cell(3));

    t.game->WinningNumber(3);  // red: 2 x 100 + 36 x 50
    EXPECT_EQ(t.game->totalCoins, 5000 + 2000 - 160);
    EXPECT_EQ(t.ui->lastNumbers[0], 3);
    EXPECT_TRUE(t.Fired(t.badge, "In"));

    // 3 s later: the table view, the badge out; 3 s after that the popup.
    t.Run(2.9);
    EXPECT_EQ(t.game->currentState, CurrentState::ROULETTE);
    t.Run(0.2);
    EXPECT_EQ(t.game->currentState, CurrentState::RESULT);
    EXPECT_TRUE(t.Fired(t.cameraRig, "ToGame"));
    EXPECT_TRUE(t.Fired(t.badge, "Out"));
    EXPECT_FALSE(t.Fired(t.result, "WinIn"));
    t.Run(2.8);
    EXPECT_FALSE(t.Fired(t.result, "WinIn"));
    t.Run(0.2);
    EXPECT_TRUE(t.Fired(t.result, "WinIn"));
    EXPECT_EQ(t.ui->winAmount->text, "2,000");

    // Touches do nothing until the popup lets the result be skipped.
    EXPECT_EQ(t.game->currentState, CurrentState::RESULT);
    support::Tap(t.world, "ResultPopup");
    EXPECT_EQ(t.ShownChips(), 3);
    t.Run(1.0);  // the popup lets the result be skipped 0.9 s into its entry
    EXPECT_EQ(t.game->currentState, CurrentState::RESULT_FINAL);

    support::Tap(t.world, "ResultPopup");  // the touch that clears the table places nothing
    EXPECT_EQ(t.game->currentState, CurrentState::TABLE);
    EXPECT_TRUE(t.Fired(t.result, "Out"));
    EXPECT_EQ(t.ShownChips(), 0);
    EXPECT_TRUE(t.game->chipHistory.empty());
    EXPECT_EQ(t.game->actualBet, 0);
    EXPECT_EQ(t.game->lastChipHistory.size(), 3u);
    // Clearing puts out every slot's markers; the winning cell stays lit until the next touch.
    EXPECT_FALSE(t.Area("Red").first_child()->active_self());
    EXPECT_FALSE(t.Area("Number3/SlotHighLight").active_self());
    EXPECT_TRUE(t.Area("Number3").first_child()->active_self());
    t.Run(0.6);
    EXPECT_EQ(t.game->betCountText->text, "0");
    EXPECT_EQ(t.game->totalCountText->text, "6840");
}

TEST_F(GameTableTest, Round_WithNoChipsSettlesAWinOfNothing) {
    t.ui->Spin();
    t.game->WinningNumber(0);
    EXPECT_EQ(t.game->totalCoins, 5000);
    t.Run(6.1);
    EXPECT_TRUE(t.Fired(t.result, "LoseIn"));
    EXPECT_EQ(t.ui->loseAmount->text, "-0");
}

TEST_F(GameTableTest, Spin_OnlyLogsOutsideTheTableScreen) {
    t.game->currentState.ForceForTest(CurrentState::SETTINGS);
    t.game->Spin();
    EXPECT_TRUE(t.log().contains("tukal spin???"));
    EXPECT_EQ(t.game->currentState, CurrentState::SETTINGS);
    EXPECT_FALSE(t.Fired(t.cameraRig, "ToRoulette"));
}

TEST_F(GameTableTest, Spin_TurnsTheLaunchPivotFurtherEachTime) {
    auto angle = [&] { return glm::angle(t.game->ballPositionPivot->local_rotation()); };
    t.game->Spin();
    const float first = angle();
    EXPECT_GT(first, 0.0f);
    t.game->currentState.ForceForTest(CurrentState::TABLE);
    t.game->Spin();
    EXPECT_NE(angle(), first);
}

TEST_F(GameTableTest, TouchDuringSpin_PicksAnotherWheelViewEachTime) {
    t.game->Spin();
    EXPECT_EQ(t.game->_iCameraViewInRoulette, 0);
    const char* triggers[] = {"ToRoulette", "ToRoulette1", "ToRoulette2", "ToRoulette3"};
    int seen[4] = {};
    for (int i = 0; i < 60; ++i) {
        const int before = t.game->_iCameraViewInRoulette;
        t.TapEmptySpace();
        const int now = t.game->_iCameraViewInRoulette;
        ASSERT_NE(now, before);
        EXPECT_EQ(t.cameraRig->fired().back(), triggers[now]);
        ++seen[now];
    }
    for (int v = 0; v < 4; ++v) EXPECT_GT(seen[v], 5) << v;
    EXPECT_EQ(t.ShownChips(), 0);
}

TEST_F(GameTableTest, BackKey_FollowsTheScreenState) {
    auto back = [&] {
        t.world.input().press_back();
        t.world.frame(support::kFrame);
    };
    back();
    EXPECT_EQ(t.game->currentState, CurrentState::ARE_YOU_SURE);
    EXPECT_TRUE(t.Fired(t.areYouSure, "In"));
    back();
    EXPECT_EQ(t.game->currentState, CurrentState::TABLE);
    EXPECT_TRUE(t.Fired(t.areYouSure, "Out"));

    // With the statistics panel shown the key closes it instead.
    t.ui->ToStats();
    t.Run(0.2);
    ASSERT_TRUE(t.statsWindow->active_self());
    const size_t dialogs = t.areYouSure->fired().size();
    back();
    t.Run(0.2);
    EXPECT_FALSE(t.statsWindow->active_self());
    EXPECT_EQ(t.areYouSure->fired().size(), dialogs);
    EXPECT_EQ(t.game->currentState, CurrentState::TABLE);

    // No entry for these states: nothing happens.
    for (CurrentState s :
         {CurrentState::RATE_US, CurrentState::CHIP_SELECT, CurrentState::ROULETTE}) {
        t.game->currentState.ForceForTest(s);
        back();
        EXPECT_EQ(t.game->currentState, s);
    }
    t.store->oldInApp = CurrentState::SETTINGS;
    t.game->currentState.ForceForTest(CurrentState::IN_APP);
    back();
    EXPECT_EQ(t.game->currentState, CurrentState::SETTINGS);
}

TEST_F(GameTableTest, Drag_LightsOnlyTheAreaUnderTheFingerAndBetsOnTheLastLit) {
    t.Down(t.PixelOf(t.Area("Number7")));
    EXPECT_TRUE(t.Area("Number7").first_child()->active_self());
    t.MoveTo(t.PixelOf(t.Area("Street_4_5_6")));
    EXPECT_FALSE(t.Area("Number7").first_child()->active_self());
    for (int n : {4, 5, 6})
        EXPECT_TRUE(t.Area("Number" + std::to_string(n) + "/SlotHighLight").active_self());
    // Lifted over empty space: the chip still goes on the street.
    t.MoveTo({2.0f, 2.0f});
    t.Up({2.0f, 2.0f});
    ASSERT_EQ(t.game->chipHistory.size(), 1u);
    EXPECT_EQ(t.game->chipHistory[0]->layoutSlot, &t.Slot("Street_4_5_6"));
    EXPECT_FALSE(t.Area("Number5/SlotHighLight").active_self());
}

TEST_F(GameTableTest, Drag_OverAnotherObjectBetsNothing) {
    // Something of the scene's between the camera and the wood above the felt.
    const plat::Ray ray = t.camera->screen_point_to_ray({560.0f, 160.0f}, t.world.screen_size());
    auto& other = t.scene().create("Wall");
    other.set_position(ray.origin + 0.3f * ray.direction);
    other.add<plat::Collider>(plat::Shape::box({0.01f, 0.01f, 0.01f}));
    t.Down(t.PixelOf(t.Area("Number7")));
    t.MoveTo(t.PixelOf(other));
    EXPECT_FALSE(t.Area("Number7").first_child()->active_self());
    t.Up(t.PixelOf(other));
    EXPECT_TRUE(t.game->chipHistory.empty());
}

TEST_F(GameTableTest, Tap_DownAndUpWithinOneFramePlacesTheChip) {
    const glm::vec2 p = t.PixelOf(t.Area("Number7"));
    t.world.input().push_pointer(plat::PointerAction::Down, p);
    t.world.input().push_pointer(plat::PointerAction::Up, p);
    t.world.frame(support::kFrame);
    ASSERT_EQ(t.game->chipHistory.size(), 1u);
    EXPECT_EQ(t.game->chipHistory[0]->layoutnumber, &t.Cell(7));
    EXPECT_FALSE(t.Area("Number7").first_child()->active_self());
    // Nothing stays chosen: a later tap off the colliders (a button) bets nothing.
    t.TapEmptySpace();
    EXPECT_EQ(t.game->chipHistory.size(), 1u);
}

TEST_F(GameTableTest, Touch_ThatBeganElsewherePlacesNothing) {
    t.game->currentState.ForceForTest(CurrentState::SETTINGS);
    t.Down(t.PixelOf(t.Area("Number7")));
    t.game->currentState.ForceForTest(CurrentState::TABLE);
    t.Up(t.PixelOf(t.Area("Number7")));
    EXPECT_TRUE(t.game->chipHistory.empty());
    // Nor one that began while the statistics panel was shown.
    t.statsWindow->set_active(true);
    t.Down(t.PixelOf(t.Area("Number7")));
    t.statsWindow->set_active(false);
    t.Up(t.PixelOf(t.Area("Number7")));
    EXPECT_TRUE(t.game->chipHistory.empty());
    t.Tap("Number7");
    EXPECT_EQ(t.game->chipHistory.size(), 1u);
    EXPECT_TRUE(t.log().contains("Number7"));
}

TEST_F(GameTableTest, TouchOnTable_SendsTheLastNumbersStripOut) {
    t.ui->LastNumbersIN();
    t.Tap("Number7");
    EXPECT_EQ(t.lastNumbersStrip->fired().back(), "Out");
}

}  // namespace
