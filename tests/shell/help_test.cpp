// The help page: its payouts are the layout's, and it opens from the table (F1) and the
// settings and closes back to where it came from, never during a round.

#include <gtest/gtest.h>

#include <set>

#include "platform/input/keys.h"
#include "shell/help_page.h"
#include "support/game.h"
#include "support/table.h"
#include "table/call_bets.h"

namespace {

using support::GameTableTest;

// A missing object fails the test without stopping it, and an object with no label gives "" with
// no failure of its own, so the caller's comparison has to catch that case.
std::string Text(plat::World& world, const std::string& name) {
    plat::Object* o = world.scene().find(name);
    EXPECT_NE(o, nullptr) << name;
    auto* label = o ? o->get<plat::Label>() : nullptr;
    return label ? label->text : "";
}

TEST(HelpBets, ThePayoutsAreTheLayoutsForEveryArea) {
    const auto bets = HelpBets();
    std::set<table::BetKind> kinds;
    for (const table::BetArea& area : table::BetAreas()) {
        // The set holds each kind once however many areas share it. Since every kind must be found
        // in the page's rows, the equal sizes checked below rule out a second row for a kind or a
        // row for none.
        kinds.insert(area.kind);
        const auto it = std::find_if(bets.begin(), bets.end(),
                                     [&](const HelpBet& b) { return b.kind == area.kind; });
        // Fatal, because the lines below dereference the iterator.
        ASSERT_NE(it, bets.end()) << area.name;
        // What the payout pays the area (the number cells through their own factor).
        const int paid =
            area.kind == table::BetKind::Number ? table::kNumberMultiplier : area.multiplier;
        EXPECT_EQ(it->multiplier, paid) << area.name;
        // The multiplier counts the returned stake and the text gives only the winnings, so 36
        // reads "35 to 1".
        EXPECT_EQ(it->PaysText(), std::to_string(paid - 1) + " to 1") << area.name;
        // A row holds one count for its whole kind, so this also requires areas of the same kind
        // to cover equally many numbers.
        EXPECT_EQ(it->numbers, static_cast<int>(area.numbers.size())) << area.name;
        EXPECT_FALSE(it->name.empty()) << area.name;
    }
    EXPECT_EQ(bets.size(), kinds.size());
    int areas = 0;
    for (const HelpBet& b : bets) areas += b.areas;
    EXPECT_EQ(areas, table::kBetAreaCount);
    EXPECT_EQ(bets.front().PaysText(), "35 to 1");
}

TEST(HelpBets, TheRacetracksReturnsAreTheLayoutsPayoutOfItsChips) {
    const auto calls = HelpCallBets();
    ASSERT_EQ(calls.size(), table::kCallBets.size());
    for (size_t i = 0; i < calls.size(); ++i) {
        // Rows and call bets are paired by index, so the page must keep the order of kCallBets.
        const auto bet = table::kCallBets[i];
        const auto stakes = table::CallBetStakes(bet, 1);
        // Only numbers the bet covers are tried, so the least is the poorest win and not the zero
        // of a lost spin.
        int64_t least = INT64_MAX, most = 0;
        for (int n : table::CallBetNumbers(bet)) {
            // The layout's own payout of the chips, area by area.
            int64_t back = 0;
            for (const auto& stake : stakes) {
                const auto& area =
                    table::BetAreas()[static_cast<size_t>(table::AreaIndex(stake.area))];
                // Several stakes may cover the same number and their returns add up: 2 coins at a
                // multiplier of 18 add 36 to whatever the others pay.
                if (!area.Covers(n)) continue;
                back +=
                    stake.coins * (area.kind == table::BetKind::Number ? table::kNumberMultiplier
                                                                       : area.multiplier);
            }
            least = std::min(least, back);
            most = std::max(most, back);
        }
        EXPECT_EQ(calls[i].leastBack, least) << calls[i].name;
        EXPECT_EQ(calls[i].mostBack, most) << calls[i].name;
        EXPECT_EQ(calls[i].chips, table::CallBetUnits(bet)) << calls[i].name;
    }
}

TEST_F(GameTableTest, HelpPage_ShowsTheLayoutsPayoutsAndReturnsWhereItWasOpened) {
    // Queues the press and runs a single frame to deliver it; transitions need the longer runs
    // that follow.
    auto key = [&](plat::Key k) {
        plat::KeyPress press;
        press.key = k;
        t.world.input().push_key(press);
        t.Run(1.0 / 30);
    };
    key(plat::Key::F1);
    t.Run(0.5);
    ASSERT_EQ(t.game->currentState, CurrentState::HELP);
    const auto bets = HelpBets();
    for (size_t i = 0; i < bets.size(); ++i)
        EXPECT_EQ(Text(t.world, "helpBets[" + std::to_string(i) + "]/Pays"), bets[i].PaysText());
    const auto calls = HelpCallBets();
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(Text(t.world, "helpCallBets[" + std::to_string(i) + "]/Pays"),
                  calls[i].BackText());
    // The keys overlay keeps "?"; F1 no longer shows it.
    EXPECT_FALSE(t.scene().find("keysOverlay")->active_self());
    t.world.input().press_back();
    t.Run(0.5);
    EXPECT_EQ(t.game->currentState, CurrentState::TABLE);
    // Passes if the dialog was never triggered or its last trigger was not "In"; the size test
    // keeps back() off an empty list.
    EXPECT_FALSE(t.areYouSure->fired().size() > 0 && t.areYouSure->fired().back() == "In");

    // From the settings, back to the settings.
    support::Tap(t.world, "ToSettings");
    t.Run(0.5);
    support::Tap(t.world, "OpenHelp");
    t.Run(0.5);
    EXPECT_EQ(t.game->currentState, CurrentState::HELP);
    support::Tap(t.world, "CloseHelp");
    t.Run(0.5);
    EXPECT_EQ(t.game->currentState, CurrentState::SETTINGS);
    support::Tap(t.world, "ToGame");
    t.Run(0.5);

    // Not while the ball runs or the result shows.
    t.ui->Spin();
    key(plat::Key::F1);
    EXPECT_EQ(t.game->currentState, CurrentState::ROULETTE);
    // The number is handed over directly, without waiting for the ball to settle.
    t.game->WinningNumber(3);
    t.Run(6.5);
    key(plat::Key::F1);
    // Only the help state is ruled out, so the check doesn't depend on which stage the result has
    // reached after 6.5 seconds.
    EXPECT_NE(t.game->currentState, CurrentState::HELP);
}

}  // namespace
