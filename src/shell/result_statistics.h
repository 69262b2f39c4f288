#pragma once
// The figures of the statistics board, computed from a history of winning numbers (newest
// first). Pure functions of the history: the board shows them, the tests check them by hand.
//
// Shares are whole per cent of the results counted, truncated (as the panel's win rate is), so
// 2 of 3 reads 66%. Zero is red's, black's, odd's, even's, low's, high's, every dozen's and
// every column's loss: it belongs to none of them.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace stats {

inline constexpr int kPockets = 37;
// The results the hot and cold numbers and the first row of shares look at.
inline constexpr size_t kRecentWindow = 100;
// How many hot, cold and sleeping numbers the board lists.
inline constexpr size_t kListed = 5;

// `count` of `total` results.
struct Share {
    int32_t count = 0;
    int32_t total = 0;
    // Whole per cent, truncated; 0 of 0 is 0.
    int32_t Percent() const;
};

// The shares of every outside bet's group over one sample of the history.
struct Shares {
    int32_t sample = 0;                      // results counted
    std::array<int32_t, kPockets> counts{};  // how often each number came
    Share red, black, zero, odd, even, low, high;
    std::array<Share, 3> dozens;   // 1-12, 13-24, 25-36
    std::array<Share, 3> columns;  // 1, 4, ..., 34; 2, 5, ..., 35; 3, 6, ..., 36
};

// A number with how often it came (hot, cold), or how many results ago it last came (sleepers).
struct NumberFigure {
    int32_t number = 0;
    int32_t value = 0;
    bool never = false;  // sleepers: not in the history at all (value is then its length)
    bool operator==(const NumberFigure&) const = default;
};

// The longest unbroken run of each colour; zero breaks both.
struct Runs {
    int32_t red = 0;
    int32_t black = 0;
};

// The shares over the newest `window` results (all of them when the history is shorter or
// `window` is 0). Values outside 0..36 are not counted.
Shares SharesOf(std::span<const int32_t> history, size_t window = 0);

// The `listed` most frequent numbers of `shares`, most first; ties go to the lower number.
// Numbers that never came are not hot.
std::vector<NumberFigure> Hot(const Shares& shares, size_t listed = kListed);
// The `listed` least frequent, fewest first (numbers that never came included); ties go to the
// lower number.
std::vector<NumberFigure> Cold(const Shares& shares, size_t listed = kListed);

// The `listed` numbers not seen for the longest time over the whole history: how many results
// have come since each last came (0: it is the newest), those never seen first; ties go to the
// lower number.
std::vector<NumberFigure> Sleepers(std::span<const int32_t> history, size_t listed = kListed);

Runs LongestRuns(std::span<const int32_t> history);

// "17 x4, 32 x3, 5 x2": numbers with their counts, as the hot and cold labels show them.
std::string CountsText(const std::vector<NumberFigure>& figures);
// "8 (41), 19 (37), 2 (never)": numbers with the results since each last came.
std::string SleepersText(const std::vector<NumberFigure>& figures);
// "48%".
std::string PercentText(const Share& share);

}  // namespace stats
