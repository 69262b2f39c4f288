#pragma once
// The text formats of the saved progress: lists of numbers and the shop's ownership lists.
// Number lists are read strictly: a text that breaks the format gives nullopt, and the caller
// keeps the key's default (a stored value is outside input). Ownership lists are read token by
// token, as their format says.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace progress {

// Numbers separated by single blanks, e.g. "5 6 2 7 15 0": at most `max_count` tokens, each a
// strict decimal 32-bit integer. An empty token (two blanks, a blank at an end) breaks it.
std::optional<std::vector<int32_t>> ParseNumberList(std::string_view text, size_t max_count);
std::string JoinNumbers(std::span<const int32_t> numbers);

// An ownership list: one token per item, "2" owned and selected, "0" owned, "1" not owned.
// Each token is read on its own, so one stray token costs no purchase: any other token (an
// empty one too, as a doubled or trailing blank makes) changes nothing, and tokens past the
// last item are left out. `marks` holds one of '2', '0', '1' per item read ('1' for a token
// that changes nothing); `strays` counts the tokens that were none of the three or past the end.
struct OwnershipMarks {
    std::vector<char> marks;
    int strays = 0;
};
OwnershipMarks ReadOwnershipList(std::string_view text, size_t item_count);
// Token 0 is "2" when item 0 is selected, else "0"; item i > 0 is "2" when selected, "1" when
// its cost is not 0, else "0".
std::string BuildOwnershipList(std::span<const int32_t> costs, int32_t selected);

}  // namespace progress
