#pragma once
// RoundInPlay: a round from its launch to its settlement, as it is saved. The number is known
// at the launch (the whole spin is computed then), so the launch saves the stake, the bet and
// the number together with the balance less the stake, in one flush; the settlement removes the
// record in the flush that saves the settled balance and the statistics. A start that finds the
// record settles the round it holds, once.
//
// Stored under "RoundInPlay" as text: the number, the stake, then one "area:value" per chip in
// the order the chips were placed, separated by blanks, e.g. "12 150 Number12:100 Red:50".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct RoundInPlay {
    static constexpr const char* kKey = "RoundInPlay";

    struct Chip {
        std::string area;  // the bet area's object name, e.g. "Split_1_2"
        int64_t value = 0;
    };

    int32_t number = -1;    // the winning pocket, 0 to 36
    int64_t stake = 0;      // coins, the sum of the chips' values
    std::vector<Chip> bet;  // the chips on the table at the launch

    std::string Text() const;
    // The round a stored text holds; nullopt when the text is not one Text() writes (a number
    // outside 0-36, a negative or overflowing amount, chips that do not add up to the stake, an
    // area name that is not a bet area).
    static std::optional<RoundInPlay> Parse(std::string_view text);
    // The stake alone, when the rest of a damaged text cannot be read; nullopt when not even it.
    static std::optional<int64_t> ParseStake(std::string_view text);
};
