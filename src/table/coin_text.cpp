#include "table/coin_text.h"

#include <charconv>
#include <system_error>

namespace table {

std::string DecimalText(int64_t amount) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, amount);
    return std::string(buf, r.ptr);
}

namespace {
template <class T>
std::optional<T> ParseStrict(std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    auto r = std::from_chars(text.data(), end, value);
    if (text.empty() || r.ec != std::errc{} || r.ptr != end) return std::nullopt;
    return value;
}
}  // namespace

std::optional<int64_t> ParseInt64(std::string_view text) {
    return ParseStrict<int64_t>(text);
}
std::optional<int32_t> ParseInt32(std::string_view text) {
    return ParseStrict<int32_t>(text);
}

std::string ShortCoinText(int64_t amount) {
    int64_t q;
    char suffix;
    if (amount >= 1'000'000'000) {
        q = amount / 10'000'000;
        suffix = 'B';
    } else if (amount >= 1'000'000) {
        q = amount / 10'000;
        suffix = 'M';
    } else if (amount >= 10'000) {
        q = amount / 10;
        suffix = 'K';
    } else {
        return DecimalText(amount);
    }
    // Single precision on purpose: it is what the labels have always shown.
    const float shown = static_cast<float>(q) / 100.0f;
    char buf[32];
    // General format, 7 significant digits: no trailing zeros, no point for whole numbers.
    // to_chars ignores the C locale, so the separator stays ".".
    auto r = std::to_chars(buf, buf + sizeof buf - 1, shown, std::chars_format::general, 7);
    *r.ptr++ = suffix;
    return std::string(buf, r.ptr);
}

std::string GroupedCoinText(std::string_view s) {
    if (s.empty()) return {};
    const bool negative = s.front() == '-';
    const size_t first = negative ? 1 : 0;
    // Built right to left: a "," goes before every group of three.
    std::string reversed;
    reversed.reserve(s.size() + s.size() / 3);
    int count = 0;
    for (size_t i = s.size(); i-- > first;) {
        if (count == 3) {
            reversed += ',';
            count = 0;
        }
        reversed += s[i];
        ++count;
    }
    std::string out = negative ? "-" : "";
    out.append(reversed.rbegin(), reversed.rend());
    return out;
}

}  // namespace table
