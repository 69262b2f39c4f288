/*
 * Pins down how coin amounts become text and how text becomes a number again. Amounts are
 * shortened with a suffix or grouped by commas for display, while parsing is strict and refuses
 * even the grouped form. The short form must read the same under any locale.
 */
#include "table/coin_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>

#include "table/game_controller.h"

namespace {

struct ShortCase {
    int64_t amount;
    const char* text;
};

// Shortening starts at 10000, so 9999 keeps all its digits. Decimals are cut, not rounded: 12345
// gives 12.34K.
TEST(CoinText, ShortForm_CutsTwoDecimalsAndDropsZeros) {
    const ShortCase cases[] = {
        {0, "0"},
        {5000, "5000"},
        {9999, "9999"},
        {10000, "10K"},
        {12345, "12.34K"},
        {15500, "15.5K"},
        {999999, "999.99K"},  // the cut never carries into the next suffix
        {1000000, "1M"},
        {1999999, "1.99M"},
        {123456789, "123.45M"},
        {1000000000, "1B"},
        {2147483647, "2.14B"},
        {3000000000, "3B"},
        {-20000, "-20000"},  // negative amounts are never shortened
        {INT64_MIN, "-9223372036854775808"},
        // The quotient passes through a 32-bit float written with seven significant digits:
        // fewer decimals from 100,000B on, exponent form from 1e16 on.
        {12345678901234, "12345.67B"},
        {123456789012345, "123456.8B"},
        {10000000000000000, "1e+07B"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GameController::RebuildStringToShorterForm(c.amount), c.text) << c.amount;
    }
}

// A decimal comma, as a German or French machine has.
struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(CoinText, ShortForm_KeepsThePointWhateverTheLocale) {
    // The new locale takes ownership of the facet, so nothing here deletes it.
    const std::locale saved =
        std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
    // Copied into a string because later setlocale calls may overwrite the returned buffer.
    const std::string saved_c = std::setlocale(LC_NUMERIC, nullptr);
    // Locale names differ between systems, so the first one accepted is used. If none is
    // installed, the C++ locale alone supplies the comma.
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "fr_FR"})
        if (std::setlocale(LC_NUMERIC, name)) break;
    EXPECT_EQ(table::ShortCoinText(12345), "12.34K");
    EXPECT_EQ(table::ShortCoinText(1999999), "1.99M");
    // Both settings are global to the process; left changed, they could affect tests that run
    // later.
    std::setlocale(LC_NUMERIC, saved_c.c_str());
    std::locale::global(saved);
}

TEST(CoinText, GroupedForm_PutsACommaBeforeEveryThreeDigits) {
    const std::pair<const char*, const char*> cases[] = {
        {"7", "7"},
        {"999", "999"},
        {"1000", "1,000"},
        {"1234567", "1,234,567"},
        {"-1234", "-1,234"},
        {"100000", "100,000"},
        {"-100", "-100"},
        {"0", "0"},
        {"-9223372036854775808", "-9,223,372,036,854,775,808"},
        {"", ""},
    };
    // The sign does not count as a digit, so -100 gets no comma after the minus.
    for (const auto& [in, out] : cases)
        EXPECT_EQ(GameController::RebuildStringNumber(in), out) << in;
}

TEST(CoinText, Parse_AcceptsOnlyWholeDecimalIntegers) {
    EXPECT_EQ(table::ParseInt64("3000000000"), 3000000000);
    EXPECT_EQ(table::ParseInt64("-250"), -250);
    EXPECT_EQ(table::ParseInt64("9223372036854775807"), INT64_MAX);
    for (const char* bad :
         {"", "-", "+5", " 5", "5 ", "5x", "1,000", "1.5", "0x10", "9223372036854775808"})
        EXPECT_FALSE(table::ParseInt64(bad)) << bad;
    EXPECT_EQ(table::ParseInt32("-7"), -7);
    // One above the largest 32-bit value: it is refused, not wrapped round to a negative number.
    EXPECT_FALSE(table::ParseInt32("2147483648"));
}

}  // namespace
