#include "table/round_in_play.h"

#include <gtest/gtest.h>

namespace {

TEST(RoundInPlayTest, Text_ReadsBackAsTheSameRound) {
    RoundInPlay round;
    round.number = 12;
    round.stake = 3000000150;
    round.bet = {{"Number12", 100}, {"Red", 50}, {"Split_1_2", 3000000000}};
    const std::string text = round.Text();
    EXPECT_EQ(text, "12 3000000150 Number12:100 Red:50 Split_1_2:3000000000");
    const auto back = RoundInPlay::Parse(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->number, 12);
    EXPECT_EQ(back->stake, 3000000150);
    ASSERT_EQ(back->bet.size(), 3u);
    EXPECT_EQ(back->bet[2].area, "Split_1_2");
    EXPECT_EQ(back->bet[2].value, 3000000000);
    // A spin with no chips on the table is a round too.
    EXPECT_TRUE(RoundInPlay::Parse("0 0"));
}

// What a damaged or hand-edited record can hold: none of it reads as a round to pay.
TEST(RoundInPlayTest, Parse_RefusesWhatTextNeverWrites) {
    const char* refused[] = {
        "",
        "12",
        "37 0",                                                    // no such pocket
        "-1 0",                                                    // nor this one
        "x 100 Red:100",                                           // no number
        "12 -100",                                                 // a negative stake
        "12 100 Red:50",                                           // chips short of the stake
        "12 100 Red:150",                                          // chips beyond it
        "12 100 Red:-100 Black:200",                               // a negative chip
        "12 100 Nowhere:100",                                      // not a bet area
        "12 100 Red100",                                           // no value
        "12 9223372036854775807 Red:9223372036854775807 Black:1",  // adds up past the limit
        "12 99999999999999999999 Red:1",                           // a stake past it
    };
    for (const char* text : refused) EXPECT_FALSE(RoundInPlay::Parse(text)) << text;
    // The stake alone is still read where it can be, to be given back.
    EXPECT_EQ(RoundInPlay::ParseStake("12 100 Nowhere:100"), 100);
    EXPECT_FALSE(RoundInPlay::ParseStake("12 -100"));
    EXPECT_FALSE(RoundInPlay::ParseStake("12"));
}

}  // namespace
