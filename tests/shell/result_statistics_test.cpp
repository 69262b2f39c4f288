/*
 * Checks the result statistics on small histories whose answers can be worked out by hand, then
 * the container that keeps and stores such a history. The statistics work on plain vectors of
 * wheel numbers with the newest at index 0, so no game scene is started. SharesOf turns a history
 * into counts and shares, which Hot, Cold and CountsText then rank and print, while Sleepers and
 * LongestRuns read the order of the history directly.
 */
#include "shell/result_statistics.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "shell/round_history.h"

namespace {

using stats::NumberFigure;
using stats::Share;

struct ShareCase {
    const char* what;
    Share share;
    int32_t count, total, percent;
};

// Ten results, newest first: 17 32 0 17 3 32 17 36 1 0.
//   red 32 32 3 36 1 (5), black 17 17 17 (3), zero 2; odd 17x3 3 1 (5), even 32 32 36 (3);
//   1-18: 17x3 3 1 (5), 19-36: 32 32 36 (3); dozens 3 1 | 17x3 | 32 32 36;
//   columns 1 | 17x3 32x2 | 3 36.
const std::vector<int32_t> kTen = {17, 32, 0, 17, 3, 32, 17, 36, 1, 0};

TEST(ResultStatistics, SharesOfAKnownHistoryAreTheHandCountedOnes) {
    const stats::Shares s = stats::SharesOf(kTen);
    EXPECT_EQ(s.sample, 10);
    const ShareCase cases[] = {
        {"red", s.red, 5, 10, 50},
        {"black", s.black, 3, 10, 30},
        {"zero", s.zero, 2, 10, 20},
        {"odd", s.odd, 5, 10, 50},
        {"even", s.even, 3, 10, 30},
        {"low", s.low, 5, 10, 50},
        {"high", s.high, 3, 10, 30},
        {"dozen 1", s.dozens[0], 2, 10, 20},
        {"dozen 2", s.dozens[1], 3, 10, 30},
        {"dozen 3", s.dozens[2], 3, 10, 30},
        {"column 1", s.columns[0], 1, 10, 10},
        {"column 2", s.columns[1], 5, 10, 50},
        {"column 3", s.columns[2], 2, 10, 20},
    };
    for (const ShareCase& c : cases) {
        EXPECT_EQ(c.share.count, c.count) << c.what;
        EXPECT_EQ(c.share.total, c.total) << c.what;
        EXPECT_EQ(c.share.Percent(), c.percent) << c.what;
    }
    // The counts are indexed by the wheel number itself; 2 is on the wheel but not in the sample,
    // so its entry is there and holds 0.
    EXPECT_EQ(s.counts[17], 3);
    EXPECT_EQ(s.counts[0], 2);
    EXPECT_EQ(s.counts[2], 0);
}

TEST(ResultStatistics, PercentsAreWholeAndTruncated) {
    // 2 of 3 is 66.67 and gives 66, 1 of 7 is 14.29 and gives 14. A total of 0 gives 0 percent
    // instead of dividing by it.
    const Share cases[] = {{2, 3}, {1, 3}, {0, 0}, {3, 3}, {1, 7}};
    const int32_t expected[] = {66, 33, 0, 100, 14};
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].Percent(), expected[i]) << cases[i].count << "/" << cases[i].total;
    EXPECT_EQ(stats::PercentText({12, 25}), "48%");
}

TEST(ResultStatistics, TheWindowCountsOnlyTheNewestResults) {
    // 100 newest all 1 (red, odd, low), 50 oldest all 0.
    std::vector<int32_t> h(100, 1);
    // Appending puts the zeros behind the ones, which makes them the oldest results and leaves
    // them outside a window of 100.
    h.insert(h.end(), 50, 0);
    const stats::Shares recent = stats::SharesOf(h, stats::kRecentWindow);
    EXPECT_EQ(recent.sample, 100);
    EXPECT_EQ(recent.red.Percent(), 100);
    EXPECT_EQ(recent.zero.Percent(), 0);
    const stats::Shares all = stats::SharesOf(h);
    EXPECT_EQ(all.sample, 150);
    // 100 of 150 is 66.67 and 50 of 150 is 33.33. Both are cut, so shares that cover the whole
    // sample can add up to 99.
    EXPECT_EQ(all.red.Percent(), 66);
    EXPECT_EQ(all.zero.Percent(), 33);
    // A short history is counted whole; numbers off the wheel are not counted at all.
    EXPECT_EQ(stats::SharesOf(std::vector<int32_t>{5, 37, -1}, 100).sample, 1);
}

TEST(ResultStatistics, HotAndColdListTheCountsMostAndFewestFirstLowerNumberOnTies) {
    const stats::Shares s = stats::SharesOf(kTen);
    // 36 also came once, but the list ends at five and the lower numbers 1 and 3 win the tie.
    EXPECT_EQ(stats::CountsText(stats::Hot(s)), "17 x3, 0 x2, 32 x2, 1 x1, 3 x1");
    EXPECT_EQ(stats::CountsText(stats::Cold(s)), "2 x0, 4 x0, 5 x0, 6 x0, 7 x0");
    // Numbers that never came are not hot: a short history lists fewer.
    EXPECT_EQ(stats::CountsText(stats::Hot(stats::SharesOf(std::vector<int32_t>{9, 9, 4}))),
              "9 x2, 4 x1");
    EXPECT_EQ(stats::CountsText(stats::Hot(stats::SharesOf({}))), "-");
    // Every number seen: the coldest are the ones seen least.
    std::vector<int32_t> all(37);
    std::iota(all.begin(), all.end(), 0);
    all.insert(all.end(), all.begin() + 3, all.end());  // 0, 1, 2 once, the rest twice
    EXPECT_EQ(stats::CountsText(stats::Cold(stats::SharesOf(all), 4)), "0 x1, 1 x1, 2 x1, 3 x2");
}

TEST(ResultStatistics, SleepersAreTheNumbersLongestUnseenNeverSeenFirst) {
    // 36 newest, then 0, 1, ..., 36: 35 last came 36 results ago, 34 35 ago, ...
    std::vector<int32_t> h{36};
    // Number n lands at index n + 1, behind the leading 36. That 36 counts from its newest place,
    // index 0, so it is no sleeper although it also stands last.
    for (int32_t n = 0; n <= 36; ++n) h.push_back(n);
    EXPECT_EQ(
        stats::Sleepers(h),
        (std::vector<NumberFigure>{
            {35, 36, false}, {34, 35, false}, {33, 34, false}, {32, 33, false}, {31, 32, false}}));
    // 35 numbers never came and fill places 0 to 34, which leaves 3 and 7 for the last two. A
    // number never seen carries the length of the history, here 3, as its gap, and the flag tells
    // it from a real gap of 3.
    const auto sleepers = stats::Sleepers(std::vector<int32_t>{7, 3, 7}, 37);
    EXPECT_EQ(sleepers.size(), 37u);
    EXPECT_EQ(sleepers[35], (NumberFigure{3, 1, false}));
    EXPECT_EQ(sleepers[36], (NumberFigure{7, 0, false}));
    EXPECT_EQ(sleepers[0], (NumberFigure{0, 3, true}));
    EXPECT_EQ(stats::SleepersText({sleepers[0], sleepers[35]}), "0 (never), 3 (1)");
}

TEST(ResultStatistics, LongestRunsOfEachColourAreBrokenByZeroAndTheOtherColour) {
    struct Case {
        std::vector<int32_t> history;
        int32_t red, black;
    };
    // In the first case 1 3 5 is ended by the zero and 2 4 6 8 by the red 7. In the last one the
    // red run reaches the end of the history, so it has to count without a number that breaks it.
    const Case cases[] = {
        {{1, 3, 5, 0, 2, 4, 6, 8, 7}, 3, 4},
        {kTen, 2, 1},
        {{0, 0, 0}, 0, 0},
        {{}, 0, 0},
        {{19, 21, 23, 25, 27, 30, 32, 34, 36, 1}, 10, 0},
    };
    for (const Case& c : cases) {
        const stats::Runs runs = stats::LongestRuns(c.history);
        EXPECT_EQ(runs.red, c.red) << c.history.size();
        EXPECT_EQ(runs.black, c.black) << c.history.size();
    }
}

TEST(ResultHistory, KeepsTheNewest500NewestFirst) {
    ResultHistory h;
    // The adds 100 to 599 survive, so the front is 599 % 37 = 7 and the back 100 % 37 = 26.
    for (int32_t i = 0; i < 600; ++i) h.Add(i % 37);
    ASSERT_EQ(h.size(), ResultHistory::kCapacity);
    EXPECT_EQ(h.Results().front(), 599 % 37);
    EXPECT_EQ(h.Results().back(), 100 % 37);
    auto back = ResultHistory::Parse(h.Text());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Text(), h.Text());
}

TEST(ResultHistory, ReadsOnlyListsOfWheelNumbers) {
    // Empty text is a valid list without results, not a failed parse.
    EXPECT_EQ(ResultHistory::Parse("")->size(), 0u);
    EXPECT_EQ(ResultHistory::Parse("17 0 36")->Text(), "17 0 36");
    // One bad number or one stray space refuses the whole text; the good 17 in front is not
    // rescued.
    for (const char* bad : {"17  0", " 17", "17 37", "-1", "x", "17 0 "})
        EXPECT_FALSE(ResultHistory::Parse(bad)) << bad;
    // A longer list than kept (written by hand) keeps its newest.
    std::string longer;
    for (int i = 0; i < 510; ++i) {
        // The space goes between numbers, since a trailing one would make Parse refuse the list.
        if (i) longer += ' ';
        longer += std::to_string(i % 37);
    }
    EXPECT_EQ(ResultHistory::Parse(longer)->size(), ResultHistory::kCapacity);
}

}  // namespace
