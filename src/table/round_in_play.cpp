/*
 * Turns a round into one line of text and back. Parse accepts a record only as a whole: one bad
 * word, or chips that do not sum to the stake, rejects it all. ParseStake validates the second
 * word alone, so the amount can still be recovered from a record Parse refuses.
 */
#include "table/round_in_play.h"

#include <algorithm>

#include "table/coin_text.h"
#include "table/layout.h"

namespace {

// The blank-separated words of a text.
std::vector<std::string_view> Words(std::string_view text) {
    // Views into `text`, valid only as long as its characters are; runs of blanks yield no empty
    // words.
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        const size_t start = i;
        while (i < text.size() && text[i] != ' ') ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

bool IsBetArea(std::string_view name) {
    const auto& areas = table::BetAreas();
    return std::any_of(areas.begin(), areas.end(),
                       [name](const table::BetArea& a) { return a.name == name; });
}

}  // namespace

std::string RoundInPlay::Text() const {
    std::string text = table::DecimalText(number) + " " + table::DecimalText(stake);
    for (const Chip& chip : bet) text += " " + chip.area + ":" + table::DecimalText(chip.value);
    return text;
}

std::optional<int64_t> RoundInPlay::ParseStake(std::string_view text) {
    const auto words = Words(text);
    if (words.size() < 2) return std::nullopt;
    auto stake = table::ParseInt64(words[1]);
    // Zero passes: a spin without a bet has stake 0 and no chips.
    if (!stake || *stake < 0) return std::nullopt;
    return stake;
}

std::optional<RoundInPlay> RoundInPlay::Parse(std::string_view text) {
    const auto words = Words(text);
    if (words.size() < 2) return std::nullopt;
    RoundInPlay round;
    const auto number = table::ParseInt64(words[0]);
    const auto stake = ParseStake(text);
    if (!number || *number < 0 || *number > 36 || !stake) return std::nullopt;
    round.number = static_cast<int32_t>(*number);
    round.stake = *stake;
    int64_t sum = 0;
    for (size_t i = 2; i < words.size(); ++i) {
        const size_t colon = words[i].rfind(':');
        if (colon == std::string_view::npos) return std::nullopt;
        const std::string_view area = words[i].substr(0, colon);
        const auto value = table::ParseInt64(words[i].substr(colon + 1));
        // Checked left to right, so the value is read only once known to exist, and the sum grows
        // only by positive amounts.
        if (!IsBetArea(area) || !value || *value <= 0 || __builtin_add_overflow(sum, *value, &sum))
            return std::nullopt;
        round.bet.push_back({std::string(area), *value});
    }
    // Chips of 100 and 50 need a stake of 150; a lost chip shows here.
    if (sum != round.stake) return std::nullopt;
    return round;
}
