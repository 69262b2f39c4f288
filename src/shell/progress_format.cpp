/*
 * Converts saved text to numbers and ownership marks and back, keeping no state between calls.
 * Both readers cut the text with the same splitter, which yields one empty token even for an empty
 * text. The number reader gives up at the first bad token, while the ownership reader goes on and
 * counts it. Both writers put one blank between tokens and none at the ends.
 */
#include "shell/progress_format.h"

#include "table/coin_text.h"

namespace progress {
namespace {

// Splits at every blank, keeping empty tokens so that stray blanks are seen.
std::vector<std::string_view> Tokens(std::string_view text) {
    // The tokens are views into the caller's text, so that text must outlive them.
    std::vector<std::string_view> out;
    size_t begin = 0;
    while (true) {
        const size_t blank = text.find(' ', begin);
        out.push_back(text.substr(begin, blank == std::string_view::npos ? blank : blank - begin));
        if (blank == std::string_view::npos) return out;
        begin = blank + 1;
    }
}

}  // namespace

std::optional<std::vector<int32_t>> ParseNumberList(std::string_view text, size_t max_count) {
    const auto tokens = Tokens(text);
    if (tokens.size() > max_count) return std::nullopt;
    std::vector<int32_t> numbers;
    for (auto token : tokens) {
        auto n = table::ParseInt32(token);
        if (!n) return std::nullopt;
        numbers.push_back(*n);
    }
    return numbers;
}

std::string JoinNumbers(std::span<const int32_t> numbers) {
    std::string out;
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (i) out += ' ';
        out += table::DecimalText(numbers[i]);
    }
    return out;
}

OwnershipMarks ReadOwnershipList(std::string_view text, size_t item_count) {
    OwnershipMarks out;
    for (auto token : Tokens(text)) {
        // With two items, "0 x 2" gives marks '0' and '1' and two strays: the unknown x, and the 2
        // past the end.
        const bool known = token == "0" || token == "1" || token == "2";
        if (!known || out.marks.size() >= item_count) {
            ++out.strays;
            if (out.marks.size() >= item_count) continue;
        }
        out.marks.push_back(known ? token[0] : '1');
    }
    return out;
}

std::string BuildOwnershipList(std::span<const int32_t> costs, int32_t selected) {
    // Costs {0, 5, 0} give "2 1 0" when item 0 is selected and "0 2 0" when item 1 is.
    std::string out = selected == 0 ? "2" : "0";
    for (size_t i = 1; i < costs.size(); ++i) {
        out += ' ';
        out += static_cast<int32_t>(i) == selected ? '2' : costs[i] != 0 ? '1' : '0';
    }
    return out;
}

}  // namespace progress
