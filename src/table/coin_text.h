#pragma once
// Text forms of coin amounts (signed 64-bit).
//
// The short form ("12.34K", "1.99M", "2.14B") fits the small labels; the grouped form
// ("1,234,567") shows a whole amount. The decimal separator is always ".", whatever the
// machine's locale, so saved screenshots and logs read the same everywhere.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace table {

// Amounts below 10,000 (and every negative amount) in plain digits; above, in thousands,
// millions or billions with two decimals cut off (never rounded up) and zero decimals dropped.
// The quotient passes through a 32-bit float, so from about 1.68e14 on the "B" form loses
// digits, and from 1e16 on it is written in exponent form ("1e+07B").
std::string ShortCoinText(int64_t amount);

// The decimal text of an amount with a "," before every group of three digits counted from
// the right; a leading "-" is kept. An empty text gives an empty text.
std::string GroupedCoinText(std::string_view decimal);

// The plain decimal text of an amount, "-" when negative.
std::string DecimalText(int64_t amount);

// Strict decimal reading of a stored number: the whole text, optional "-", digits only (no "+",
// no blanks, no separators), within the type's range; nullopt otherwise.
std::optional<int64_t> ParseInt64(std::string_view text);
std::optional<int32_t> ParseInt32(std::string_view text);

}  // namespace table
