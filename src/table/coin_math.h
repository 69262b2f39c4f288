#pragma once
// Coin arithmetic: signed 64-bit sums and products that wrap on overflow, as two's complement
// does, instead of being undefined behaviour. Balances never get near the limit in play; a
// corrupt save or an extreme test must not crash the game.

#include <cstdint>

inline int64_t WrapAdd(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
inline int64_t WrapSub(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}
inline int64_t WrapMul(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}
// Sums and products of coins that stay at the 64-bit limits instead of wrapping: a balance near
// the limit (a tampered save) that wins stays the largest amount, never turns negative.
inline int64_t SatAdd(int64_t a, int64_t b) {
    int64_t r;
    if (!__builtin_add_overflow(a, b, &r)) return r;
    return b > 0 ? INT64_MAX : INT64_MIN;
}
inline int64_t SatSub(int64_t a, int64_t b) {
    int64_t r;
    if (!__builtin_sub_overflow(a, b, &r)) return r;
    return b < 0 ? INT64_MAX : INT64_MIN;
}
inline int64_t SatMul(int64_t a, int64_t b) {
    int64_t r;
    if (!__builtin_mul_overflow(a, b, &r)) return r;
    return (a < 0) == (b < 0) ? INT64_MAX : INT64_MIN;
}

// 32-bit sums and differences that stay at the nearest end of the range instead of wrapping:
// moments of the clock (clock seconds) and the countdowns taken from them.
inline int32_t SatAdd32(int32_t a, int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    return sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : static_cast<int32_t>(sum);
}
inline int32_t SatSub32(int32_t a, int32_t b) {
    const int64_t diff = static_cast<int64_t>(a) - b;
    return diff > INT32_MAX ? INT32_MAX : diff < INT32_MIN ? INT32_MIN : static_cast<int32_t>(diff);
}
