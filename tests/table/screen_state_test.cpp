#include "table/screen_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "shell/settings_screen.h"
#include "support/table.h"

namespace {

using support::GameTableTest;
using Op = ScreenOp;
using S = CurrentState;

constexpr S kAllStates[] = {
    S::ROULETTE,         S::TABLE,  S::RESULT, S::SETTINGS, S::RESULT_FINAL, S::ARE_YOU_SURE,
    S::LUCKY_SPIN,       S::CASINO, S::IN_APP, S::RATE_US,  S::DAILY,        S::CHIP_SELECT,
    S::PURCHASE_CONFIRM, S::ADVERT, S::BOARD,  S::HELP,     S::AUTOPLAY};

// The screen flow as a player meets it: one line per state, one letter per operation in
// ScreenOp order ("x" accepted, "." refused); reading down a column says where a control works.
//   0 TableTouch   1 BetEdit        2 ChipChoice      3 Spin             4 WheelView
//   5 ShowResult   6 SkipResult     7 DismissResult   8 Back             9 OpenChipSelect
//  10 CloseChipSelect  11 OpenAreYouSure  12 CloseAreYouSure  13 OpenStats  14 CloseStats
//  15 OpenSettings 16 OpenCasino    17 CloseToTable   18 OpenLuckySpin  19 CloseLuckySpin
//  20 OpenInApp    21 CloseInApp    22 OpenRateUs     23 CloseRateUs
//  24 OpenPurchaseConfirm  25 ClosePurchaseConfirm  26 OpenAdvert  27 CloseAdvert
//  28 OpenBoard    29 CloseBoard    30 OpenHelp       31 CloseHelp      32 OpenAutoplay
//  33 CloseAutoplay
//                  columns:0123456789012345678901234567890123
struct Line {
    S state;
    const char* accepts;
};
const Line kExpected[] = {
    {S::ROULETTE, /*    */ "....xx............................"},
    {S::TABLE, /*       */ "xxxx....xxxx.xxxxxx.x.x.x.x.x.x.x."},
    {S::RESULT, /*      */ "......x..........................."},
    {S::SETTINGS, /*    */ ".................xx.x...x.x...x..."},
    {S::RESULT_FINAL, /**/ ".......x.........................."},
    {S::ARE_YOU_SURE, /**/ "........x...xx......x............."},
    {S::LUCKY_SPIN, /*  */ "........x..........xx...x.x......."},
    {S::CASINO, /*      */ ".................xx.x...x.x......."},
    {S::IN_APP, /*      */ "........x..x.x.x..x.xx..x.x......."},
    {S::RATE_US, /*     */ ".......................x.........."},
    {S::DAILY, /*       */ ".................................."},
    {S::CHIP_SELECT, /* */ "..x.......x.........x...x.x......."},
    {S::PURCHASE_CONFIRM, "........x................x........"},
    {S::ADVERT, /*      */ "...........................x......"},
    {S::BOARD, /*       */ ".............................x...."},
    {S::HELP, /*        */ "...............................x.."},
    {S::AUTOPLAY, /*    */ ".................................x"},
};

TEST(ScreenStateTable, EveryOperationInEveryState) {
    constexpr auto kOps = static_cast<size_t>(Op::kCount);
    for (const Line& line : kExpected) {
        ASSERT_EQ(std::string(line.accepts).size(), kOps) << CurrentStateName(line.state);
        for (size_t i = 0; i < kOps; ++i) {
            const auto op = static_cast<Op>(i);
            EXPECT_EQ(ScreenState::Accepts(line.state, op), line.accepts[i] == 'x')
                << CurrentStateName(line.state) << " " << ScreenOpName(op);
        }
    }
}

TEST(ScreenStateTable, RefusedMovesChangeNothingAndOverlaysRememberWhereTheyOpened) {
    ScreenState state;
    EXPECT_FALSE(state.Enter(Op::SkipResult, S::RESULT_FINAL));
    EXPECT_EQ(state, S::TABLE);
    S remembered = S::DAILY;
    ASSERT_TRUE(state.EnterOver(Op::OpenInApp, S::IN_APP, remembered));
    EXPECT_EQ(remembered, S::TABLE);
    S untouched = S::DAILY;
    state.ForceForTest(S::ROULETTE);
    EXPECT_FALSE(state.EnterOver(Op::OpenInApp, S::IN_APP, untouched));
    EXPECT_EQ(untouched, S::DAILY);
    EXPECT_EQ(state, S::ROULETTE);
    // A swallowed touch holds back the player's operations, not the round's own steps.
    state.ForceForTest(S::TABLE);
    state.SwallowTouch();
    EXPECT_FALSE(state.Accepts(Op::Spin));
    EXPECT_TRUE(state.Accepts(Op::OpenRateUs));
    EXPECT_TRUE(state.Accepts(Op::Back));
    state.ReleaseTouch();
    EXPECT_TRUE(state.Accepts(Op::Spin));
}

// The controllers' operations obey the table: each is tried in every state, and it moves the
// state exactly where the table lets it (and leaves it alone everywhere else).
struct OperationCase {
    const char* name;
    Op op;
    std::function<void(support::GameTable&)> run;
    S target;  // where it leads when accepted
};

TEST_F(GameTableTest, ScreenOperations_MoveTheStateOnlyWhereTheTableAcceptsThem) {
    auto& store = t.scene().create("inApp").add<plat::Animator>();
    auto& prize = t.scene().create("luckySpin").add<plat::Animator>();
    t.store->inAppAnimator = &store;
    t.wheels->luckySpinAnimator = &prize;
    const OperationCase cases[] = {
        {"Spin", Op::Spin, [](auto& t) { t.ui->Spin(); }, S::ROULETTE},
        {"OpenChipSelection", Op::OpenChipSelect, [](auto& t) { t.game->OpenChipSelection(); },
         S::CHIP_SELECT},
        {"CloseChipSelection", Op::CloseChipSelect, [](auto& t) { t.game->CloseChipSelection(); },
         S::TABLE},
        {"SetChipValue", Op::ChipChoice, [](auto& t) { t.game->SetChipValue(50); }, S::TABLE},
        {"AreYouSureIn", Op::OpenAreYouSure, [](auto& t) { t.ui->AreYouSureIn(); },
         S::ARE_YOU_SURE},
        {"AreYousureOut", Op::CloseAreYouSure, [](auto& t) { t.ui->AreYousureOut(); }, S::TABLE},
        {"ToStats", Op::OpenStats, [](auto& t) { t.ui->ToStats(); }, S::TABLE},
        {"ToSettings", Op::OpenSettings, [](auto& t) { t.settings->ToSettings(); }, S::SETTINGS},
        {"ToGame", Op::CloseToTable, [](auto& t) { t.ui->ToGame(); }, S::TABLE},
        {"CanSkipResult", Op::SkipResult, [](auto& t) { t.ui->CanSkipResult(); }, S::RESULT_FINAL},
        {"ResetTableAfterWinning", Op::DismissResult,
         [](auto& t) { t.game->ResetTableAfterWinning(); }, S::TABLE},
        {"OpenLuckySpin", Op::OpenLuckySpin, [](auto& t) { t.wheels->OpenLuckySpin(); },
         S::LUCKY_SPIN},
        {"CloseLuckySpin", Op::CloseLuckySpin, [](auto& t) { t.wheels->CloseLuckySpin(); },
         S::TABLE},
        {"CloseInApp", Op::CloseInApp, [](auto& t) { t.store->CloseInApp(); }, S::TABLE},
        {"OpenRateUs", Op::OpenRateUs, [](auto& t) { t.ui->OpenRateUs(); }, S::RATE_US},
        {"CloseRateUs", Op::CloseRateUs, [](auto& t) { t.ui->CloseRateUs(); }, S::TABLE},
    };
    for (const auto& c : cases) {
        for (S from : kAllStates) {
            // SetChipValue leaves CHIP_SELECT for TABLE; in TABLE it stays.
            const S target = c.op == Op::ChipChoice && from != S::CHIP_SELECT ? from : c.target;
            t.wheels->oldState = S::TABLE;
            t.store->oldInApp = S::TABLE;
            t.game->currentState.ForceForTest(from);
            c.run(t);
            const S expected = ScreenState::Accepts(from, c.op) ? target : from;
            EXPECT_EQ(t.game->currentState.get(), expected)
                << c.name << " from " << CurrentStateName(from);
        }
    }
}

TEST_F(GameTableTest, BackKey_ActsOnlyWhereTheTableTakesIt) {
    const std::pair<S, S> cases[] = {
        {S::TABLE, S::ARE_YOU_SURE},
        {S::ARE_YOU_SURE, S::TABLE},
        {S::LUCKY_SPIN, S::TABLE},
        {S::IN_APP, S::TABLE},
        {S::ROULETTE, S::ROULETTE},
        {S::RESULT, S::RESULT},
        {S::RESULT_FINAL, S::RESULT_FINAL},
        {S::SETTINGS, S::SETTINGS},
        {S::CASINO, S::CASINO},
        {S::RATE_US, S::RATE_US},
        {S::CHIP_SELECT, S::CHIP_SELECT},
    };
    for (const auto& [from, to] : cases) {
        t.wheels->oldState = S::TABLE;
        t.store->oldInApp = S::TABLE;
        t.game->currentState.ForceForTest(from);
        t.world.input().press_back();
        t.world.frame(support::kFrame);
        EXPECT_EQ(t.game->currentState.get(), to) << CurrentStateName(from);
    }
}

// A chip button is still on screen while the ball runs and while the result shows: choosing a
// chip there must neither change the value under the round nor put the table back.
TEST_F(GameTableTest, ChipChoice_OutsideTheTableChangesNothing) {
    for (S from : {S::ROULETTE, S::RESULT, S::RESULT_FINAL, S::SETTINGS, S::IN_APP}) {
        t.game->currentState.ForceForTest(from);
        t.game->SetChipValue(500);
        t.game->SetChipAllIn(10);
        EXPECT_EQ(t.game->currentState.get(), from) << CurrentStateName(from);
        EXPECT_EQ(t.game->currentChipValue, 10) << CurrentStateName(from);
        EXPECT_FALSE(t.game->isAllIn) << CurrentStateName(from);
        t.game->OpenChipSelection();
        EXPECT_EQ(t.game->currentState.get(), from) << CurrentStateName(from);
    }
}

}  // namespace
