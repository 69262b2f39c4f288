/*
 * Works out the statistics board's figures from a span of results, newest first, and turns them
 * into label text. SharesOf makes one pass that fills the per-number counts and the group shares;
 * Hot and Cold then rank those counts, so they cover the same window. Sleepers and LongestRuns
 * read the history itself, without a window. Nothing is kept between calls.
 */
#include "shell/result_statistics.h"

#include <algorithm>

#include "table/layout.h"

namespace stats {
namespace {

bool IsPocket(int32_t n) {
    return n >= 0 && n < kPockets;
}

void Count(Share& share, bool hit) {
    // The total grows on a miss too, so every share in a sample has the same total.
    ++share.total;
    if (hit) ++share.count;
}

}  // namespace

int32_t Share::Percent() const {
    if (total <= 0) return 0;
    // Widened to 64 bits because count * 100 could overflow 32. The division truncates: 2 of 3 is
    // 200 / 3 = 66.
    return static_cast<int32_t>(static_cast<int64_t>(count) * 100 / total);
}

Shares SharesOf(std::span<const int32_t> history, size_t window) {
    // The newest results stand at the front, so cutting the tail drops the oldest.
    if (window > 0 && history.size() > window) history = history.first(window);
    Shares s;
    for (int32_t n : history) {
        if (!IsPocket(n)) continue;
        ++s.sample;
        ++s.counts[static_cast<size_t>(n)];
        // Zero must be kept out by hand: 0 % 2 is 0 and would pass as even, 0 <= 18 as low, and (0
        // - 1) / 12 truncates to 0, the first dozen.
        const bool some = n != 0;
        Count(s.zero, n == 0);
        Count(s.red, some && table::IsRed(n));
        Count(s.black, some && !table::IsRed(n));
        Count(s.odd, some && n % 2 == 1);
        Count(s.even, some && n % 2 == 0);
        Count(s.low, some && n <= 18);
        Count(s.high, n >= 19);
        for (int i = 0; i < 3; ++i) {
            // For 17, 16 / 12 = 1 is the second dozen and 16 % 3 = 1 the second column.
            Count(s.dozens[static_cast<size_t>(i)], some && (n - 1) / 12 == i);
            Count(s.columns[static_cast<size_t>(i)], some && (n - 1) % 3 == i);
        }
    }
    return s;
}

namespace {

std::vector<NumberFigure> ByCount(const Shares& shares, size_t listed, bool most) {
    std::vector<NumberFigure> all;
    for (int32_t n = 0; n < kPockets; ++n) {
        const int32_t c = shares.counts[static_cast<size_t>(n)];
        // So the hot list may be shorter than asked for, and is empty for an empty sample.
        if (most && c == 0) continue;
        all.push_back({n, c, false});
    }
    // Numbers were added in rising order and the sort is stable, which is what gives ties to the
    // lower number.
    std::stable_sort(all.begin(), all.end(), [most](const NumberFigure& a, const NumberFigure& b) {
        return most ? a.value > b.value : a.value < b.value;
    });
    if (all.size() > listed) all.resize(listed);
    return all;
}

}  // namespace

std::vector<NumberFigure> Hot(const Shares& shares, size_t listed) {
    return ByCount(shares, listed, true);
}

std::vector<NumberFigure> Cold(const Shares& shares, size_t listed) {
    return ByCount(shares, listed, false);
}

std::vector<NumberFigure> Sleepers(std::span<const int32_t> history, size_t listed) {
    std::vector<NumberFigure> all;
    for (int32_t n = 0; n < kPockets; ++n) {
        const auto at = std::find(history.begin(), history.end(), n);
        // The index of the first match is the number of results since. In {5, 0, 5}, 5 gets 0,
        // zero gets 1 and the rest get 3, the length, which no number found can reach, so unseen
        // numbers sort first.
        const auto since = static_cast<int32_t>(at - history.begin());
        all.push_back({n, since, at == history.end()});
    }
    std::stable_sort(all.begin(), all.end(), [](const NumberFigure& a, const NumberFigure& b) {
        return a.value > b.value;
    });
    if (all.size() > listed) all.resize(listed);
    return all;
}

Runs LongestRuns(std::span<const int32_t> history) {
    Runs best;
    int32_t red = 0;
    int32_t black = 0;
    for (int32_t n : history) {
        const bool isRed = IsPocket(n) && n != 0 && table::IsRed(n);
        const bool isBlack = IsPocket(n) && n != 0 && !table::IsRed(n);
        // A value outside 0 to 36 ends both runs, as zero does.
        red = isRed ? red + 1 : 0;
        black = isBlack ? black + 1 : 0;
        best.red = std::max(best.red, red);
        best.black = std::max(best.black, black);
    }
    return best;
}

std::string CountsText(const std::vector<NumberFigure>& figures) {
    std::string text;
    for (const NumberFigure& f : figures) {
        if (!text.empty()) text += ", ";
        text += std::to_string(f.number) + " x" + std::to_string(f.value);
    }
    return text.empty() ? "-" : text;
}

std::string SleepersText(const std::vector<NumberFigure>& figures) {
    std::string text;
    for (const NumberFigure& f : figures) {
        if (!text.empty()) text += ", ";
        text +=
            std::to_string(f.number) + " (" + (f.never ? "never" : std::to_string(f.value)) + ")";
    }
    return text.empty() ? "-" : text;
}

std::string PercentText(const Share& share) {
    return std::to_string(share.Percent()) + "%";
}

}  // namespace stats
