/*
 * Turns racetrack bets into chips on named layout areas and works out what they cover and return.
 * One fixed table holds the four call bets, and their units, numbers and stakes are all derived
 * from its chip lists. AreaIndex resolves an area name to its BetAreas() entry, which supplies the
 * covered numbers and the multiplier for a payout. Neighbour bets use no table row: they are read
 * off the wheel order.
 */
#include "table/call_bets.h"

#include <algorithm>
#include <unordered_map>

#include "table/coin_math.h"
#include "table/layout.h"
#include "table/wheel/wheel_builder.h"

namespace table {
namespace {

struct CallBetRow {
    CallBet bet;
    const char* name;
    const char* caption;
    std::vector<CallChip> chips;
};

const std::vector<CallBetRow>& Rows() {
    // Rows must stand in the order of the CallBet values, because RowOf uses the enum value as the
    // index. An entry without a count is one chip, the default in CallChip.
    static const std::vector<CallBetRow> rows{
        {CallBet::Voisins,
         "Voisins",
         "VOISINS",
         {{"Trio_0_2_3", 2},
          {"Split_4_7"},
          {"Split_12_15"},
          {"Split_18_21"},
          {"Split_19_22"},
          {"Split_32_35"},
          {"Corner_25_26_28_29", 2}}},
        {CallBet::Tiers,
         "Tiers",
         "TIERS",
         {{"Split_5_8"},
          {"Split_10_11"},
          {"Split_13_16"},
          {"Split_23_24"},
          {"Split_27_30"},
          {"Split_33_36"}}},
        {CallBet::Orphelins,
         "Orphelins",
         "ORPHELINS",
         {{"Number1"}, {"Split_6_9"}, {"Split_14_17"}, {"Split_17_20"}, {"Split_31_34"}}},
        {CallBet::Zero,
         "Zero",
         "ZERO",
         {{"Split_0_3"}, {"Split_12_15"}, {"Number26"}, {"Split_32_35"}}},
    };
    return rows;
}

const CallBetRow& RowOf(CallBet bet) {
    return Rows()[static_cast<size_t>(bet)];
}

}  // namespace

const char* CallBetName(CallBet bet) {
    return RowOf(bet).name;
}

const char* CallBetCaption(CallBet bet) {
    return RowOf(bet).caption;
}

std::optional<CallBet> CallBetFromName(std::string_view name) {
    for (const CallBetRow& row : Rows())
        if (name == row.name) return row.bet;
    return std::nullopt;
}

const std::vector<CallChip>& CallBetChips(CallBet bet) {
    return RowOf(bet).chips;
}

int CallBetUnits(CallBet bet) {
    // Voisins: 2 for the trio, 5 single splits and 2 for the corner make 9.
    int units = 0;
    for (const CallChip& c : CallBetChips(bet)) units += c.chips;
    return units;
}

std::vector<int> CallBetNumbers(CallBet bet) {
    std::vector<int> numbers;
    const auto& areas = BetAreas();
    for (const CallChip& c : CallBetChips(bet)) {
        const int i = AreaIndex(c.area);
        if (i < 0) continue;
        for (int n : areas[static_cast<size_t>(i)].numbers) numbers.push_back(n);
    }
    // unique drops only adjacent repeats, so the sort must come first. In Orphelins, 17 comes from
    // both Split_14_17 and Split_17_20 and is kept once.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

const std::array<int, 37>& WheelOrder() {
    return kWheelOrder;
}

int WheelPosition(int number) {
    const auto& order = WheelOrder();
    const auto it = std::find(order.begin(), order.end(), number);
    return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

std::vector<int> NeighbourNumbers(int number, int width) {
    const int at = WheelPosition(number);
    if (at < 0) return {};
    width = std::clamp(width, kMinNeighbourWidth, kMaxNeighbourWidth);
    const int size = static_cast<int>(WheelOrder().size());
    std::vector<int> numbers;
    // In C++ the remainder of a negative number is negative, so size is added before the second
    // remainder. For zero at position 0 and k = -2: -2 + 37 = 35, the second pocket before zero.
    for (int k = -width; k <= width; ++k)
        numbers.push_back(WheelOrder()[static_cast<size_t>(((at + k) % size + size) % size)]);
    return numbers;
}

std::vector<AreaStake> CallBetStakes(CallBet bet, int64_t unit) {
    std::vector<AreaStake> stakes;
    for (const CallChip& c : CallBetChips(bet))
        for (int k = 0; k < c.chips; ++k) stakes.push_back({c.area, unit});
    return stakes;
}

int64_t PayoutOf(const std::vector<AreaStake>& stakes, int number) {
    const auto& areas = BetAreas();
    int64_t win = 0;
    for (const AreaStake& s : stakes) {
        const int i = AreaIndex(s.area);
        if (i < 0) continue;
        const BetArea& area = areas[static_cast<size_t>(i)];
        // Stakes on different areas covering the number add up, and the sum stops at the 64-bit
        // limit. The Zero bet at 10 coins a chip returns 10 x 36 = 360 on 26.
        if (area.Covers(number)) win = SatAdd(win, SatMul(s.coins, area.multiplier));
    }
    return win;
}

int AreaIndex(std::string_view name) {
    // Built on the first call and then reused. The keys are views of the names in BetAreas(), so
    // those names must stay in place as long as the map; of two equal names, the first index is
    // kept.
    static const std::unordered_map<std::string_view, int> index = [] {
        std::unordered_map<std::string_view, int> m;
        const auto& areas = BetAreas();
        for (size_t i = 0; i < areas.size(); ++i) m.emplace(areas[i].name, static_cast<int>(i));
        return m;
    }();
    const auto it = index.find(name);
    return it == index.end() ? -1 : it->second;
}

}  // namespace table
