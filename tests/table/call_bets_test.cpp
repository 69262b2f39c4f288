// The racetrack's bets as data: each call bet's chips lie on the layout's own areas and cover
// the numbers of its part of the wheel; a neighbour bet wraps round zero.

#include "table/call_bets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "table/layout.h"

namespace {

using table::CallBet;

struct CallBetCase {
    CallBet bet;
    int units;
    std::vector<int> numbers;  // the part of the wheel, in wheel order
};

TEST(CallBets, EachCoversItsPartOfTheWheelWithItsChips) {
    const CallBetCase cases[] = {
        {CallBet::Voisins, 9, {22, 18, 29, 7, 28, 12, 35, 3, 26, 0, 32, 15, 19, 4, 21, 2, 25}},
        {CallBet::Tiers, 6, {27, 13, 36, 11, 30, 8, 23, 10, 5, 24, 16, 33}},
        {CallBet::Orphelins, 5, {17, 34, 6, 1, 20, 14, 31, 9}},
        {CallBet::Zero, 4, {12, 35, 3, 26, 0, 32, 15}},
    };
    for (const CallBetCase& c : cases) {
        SCOPED_TRACE(table::CallBetName(c.bet));
        EXPECT_EQ(table::CallBetUnits(c.bet), c.units);
        EXPECT_EQ(table::CallBetStakes(c.bet, 10).size(), static_cast<size_t>(c.units));
        std::vector<int> expected = c.numbers;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(table::CallBetNumbers(c.bet), expected);
        for (const table::CallChip& chip : table::CallBetChips(c.bet))
            EXPECT_GE(table::AreaIndex(chip.area), 0) << chip.area;
        EXPECT_EQ(table::CallBetFromName(table::CallBetName(c.bet)), c.bet);
    }
    // Voisins, tiers and orphelins share no number and together cover the wheel.
    std::set<int> all;
    size_t count = 0;
    for (CallBet bet : {CallBet::Voisins, CallBet::Tiers, CallBet::Orphelins}) {
        const auto numbers = table::CallBetNumbers(bet);
        all.insert(numbers.begin(), numbers.end());
        count += numbers.size();
    }
    EXPECT_EQ(all.size(), 37u);
    EXPECT_EQ(count, 37u);
    EXPECT_FALSE(table::CallBetFromName("voisins"));
}

TEST(CallBets, PayoutIsWhatTheirChipsPay) {
    // Chips of 10: voisins' trio and corner hold two each, 17 lies on two orphelins splits.
    struct Case {
        CallBet bet;
        int number;
        int64_t win;
    };
    const Case cases[] = {
        {CallBet::Voisins, 0, 240},    {CallBet::Voisins, 2, 240},   {CallBet::Voisins, 26, 180},
        {CallBet::Voisins, 12, 180},   {CallBet::Voisins, 17, 0},    {CallBet::Tiers, 5, 180},
        {CallBet::Tiers, 36, 180},     {CallBet::Tiers, 0, 0},       {CallBet::Orphelins, 1, 360},
        {CallBet::Orphelins, 17, 360}, {CallBet::Orphelins, 9, 180}, {CallBet::Orphelins, 0, 0},
        {CallBet::Zero, 26, 360},      {CallBet::Zero, 0, 180},      {CallBet::Zero, 15, 180},
        {CallBet::Zero, 19, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(table::PayoutOf(table::CallBetStakes(c.bet, 10), c.number), c.win)
            << table::CallBetName(c.bet) << " " << c.number;
}

TEST(NeighbourBets, TakeTheNumbersEachSideOnTheWheel) {
    EXPECT_EQ(table::NeighbourNumbers(0, 2), (std::vector<int>{3, 26, 0, 32, 15}));
    EXPECT_EQ(table::NeighbourNumbers(26, 1), (std::vector<int>{3, 26, 0}));
    EXPECT_EQ(table::NeighbourNumbers(17, 4), (std::vector<int>{4, 21, 2, 25, 17, 34, 6, 27, 13}));
    EXPECT_EQ(table::NeighbourNumbers(5, 9).size(), 9u);  // clamped to 4
    EXPECT_EQ(table::NeighbourNumbers(5, 0).size(), 3u);  // clamped to 1
    EXPECT_TRUE(table::NeighbourNumbers(37, 2).empty());
    EXPECT_TRUE(table::NeighbourNumbers(-1, 2).empty());
}

}  // namespace
