/*
 * Checks the fixed list of betting areas that payouts rest on: which areas exist, the numbers each
 * covers, what it pays and how it is written as JSON. Position in the list matters, since
 * SlotsCovering returns indices into it and the JSON keeps its order.
 */
#include "table/layout.h"

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>

namespace {

using table::BetKind;

TEST(Layout, HasEveryAreaOfASingleZeroTableOnce) {
    const auto& areas = table::BetAreas();
    // The kinds counted below add up to this: 37 + 60 + 12 + 2 + 22 + 1 + 11 + 3 + 3 + 6 = 157.
    ASSERT_EQ(areas.size(), 157u);
    std::map<BetKind, int> count;
    std::set<std::string> names;
    std::set<std::vector<int>> groups;
    for (const auto& a : areas) {
        ++count[a.kind];
        // insert reports false in second when the name is already there, which exposes a
        // duplicate.
        EXPECT_TRUE(names.insert(a.name).second) << a.name;
        // Red/Low etc. are the only areas that may share numbers with another kind.
        if (a.kind != BetKind::EvenMoney && a.kind != BetKind::Dozen && a.kind != BetKind::Column) {
            EXPECT_TRUE(groups.insert(a.numbers).second) << a.name;
        }
        // Sorted numbers also make the duplicate check above sound, since {1, 2} and {2, 1} would
        // count as different groups.
        EXPECT_TRUE(std::is_sorted(a.numbers.begin(), a.numbers.end())) << a.name;
    }
    EXPECT_EQ(count[BetKind::Number], 37);
    // Within the twelve streets there are 12 * 2 = 24 splits, between neighbouring streets 11 * 3
    // = 33, and zero adds 3.
    EXPECT_EQ(count[BetKind::Split], 60);
    EXPECT_EQ(count[BetKind::Street], 12);
    EXPECT_EQ(count[BetKind::Trio], 2);
    EXPECT_EQ(count[BetKind::Corner], 22);
    EXPECT_EQ(count[BetKind::FirstFour], 1);
    EXPECT_EQ(count[BetKind::Line], 11);
    EXPECT_EQ(count[BetKind::Dozen], 3);
    EXPECT_EQ(count[BetKind::Column], 3);
    EXPECT_EQ(count[BetKind::EvenMoney], 6);
    // The straight-up numbers come first, so a number is also the index of its own area.
    for (int n = 0; n <= 36; ++n) EXPECT_EQ(areas[n].name, "Number" + std::to_string(n));
}

TEST(Layout, EveryAreaReturns36PerCoveredNumber) {
    for (const auto& a : table::BetAreas()) {
        // The multiplier includes the stake: a split covers two numbers and returns 18 times the
        // chip. The product also shows that the division of 36 leaves no remainder.
        EXPECT_EQ(a.multiplier * static_cast<int>(a.numbers.size()), 36) << a.name;
        EXPECT_EQ(a.specialSlot(), a.kind == BetKind::Dozen || a.kind == BetKind::Column ||
                                       a.kind == BetKind::EvenMoney)
            << a.name;
    }
}

TEST(Layout, AreasCoverTheNumbersTheirNamesSay) {
    // Returns a reference into the list. An unknown name records a failure and yields the first
    // area, so the remaining cases still run.
    auto find = [](const std::string& name) -> const table::BetArea& {
        for (const auto& a : table::BetAreas())
            if (a.name == name) return a;
        ADD_FAILURE() << name;
        return table::BetAreas().front();
    };
    const std::pair<const char*, std::vector<int>> cases[] = {
        {"Split_0_3", {0, 3}},
        {"Split_1_2", {1, 2}},
        {"Split_33_36", {33, 36}},
        {"Street_34_35_36", {34, 35, 36}},
        {"Trio_0_1_2", {0, 1, 2}},
        {"Trio_0_2_3", {0, 2, 3}},
        {"Corner_1_2_4_5", {1, 2, 4, 5}},
        {"Corner_32_33_35_36", {32, 33, 35, 36}},
        {"FirstFour", {0, 1, 2, 3}},
        {"Line_1_6", {1, 2, 3, 4, 5, 6}},
        {"Line_31_36", {31, 32, 33, 34, 35, 36}},
        {"Dozen2", {13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}},
        {"Column1", {1, 4, 7, 10, 13, 16, 19, 22, 25, 28, 31, 34}},
        {"Black", {2, 4, 6, 8, 10, 11, 13, 15, 17, 20, 22, 24, 26, 28, 29, 31, 33, 35}},
    };
    for (const auto& [name, numbers] : cases) EXPECT_EQ(find(name).numbers, numbers) << name;
    // No split across the end of a street (3 and 4 do not touch).
    for (const auto& a : table::BetAreas()) EXPECT_NE(a.name, "Split_3_4");
}

TEST(Layout, EveryNumberWinsOnTheSlotsThatCoverIt) {
    const auto& areas = table::BetAreas();
    // 0 is in three splits, two trios and the first four; 17 in 4 splits, a street, 4 corners,
    // 2 lines, a dozen, a column and three even-money boxes.
    EXPECT_EQ(table::SlotsCovering(0).size(), 6u);
    // 4 + 1 + 4 + 2 + 1 + 1 + 3 = 16, so the number's own straight-up area is not among the slots
    // returned.
    EXPECT_EQ(table::SlotsCovering(17).size(), 16u);
    for (int n = 0; n <= 36; ++n)
        for (int i : table::SlotsCovering(n)) EXPECT_TRUE(areas[i].Covers(n));
}

TEST(Layout, JsonListsEveryAreaWithNumbersAndMultiplier) {
    const std::string text = table::LayoutJson();
    // This compares the raw text, so spacing and key order count here; the checks on parsed JSON
    // below ignore both.
    EXPECT_NE(text.find(R"({"name": "Split_1_2", "numbers": [1, 2], "multiplier": 18})"),
              std::string::npos);
    const auto json = nlohmann::json::parse(text);
    // Stops the test on a wrong size, because the loop below uses the same index for both lists.
    ASSERT_EQ(json.size(), 157u);
    EXPECT_EQ(json[0],
              nlohmann::json::parse(R"({"name":"Number0","numbers":[0],"multiplier":36})"));
    for (size_t i = 0; i < json.size(); ++i) {
        EXPECT_EQ(json[i]["name"], table::BetAreas()[i].name);
        EXPECT_EQ(json[i]["numbers"].get<std::vector<int>>(), table::BetAreas()[i].numbers);
    }
}

}  // namespace
