#pragma once
// The racetrack's bets as plain data: the French call bets and the neighbour bets, each a list
// of chips on the layout's own areas (by their BetAreas() names), so that a call bet pays, fills
// an area and goes back exactly as the same chips placed by hand would.
//
// Voisins du zero: 9 chips (0-2-3 trio x2, splits 4-7 12-15 18-21 19-22 32-35, corner
// 25-26-28-29 x2) on the 17 numbers around zero. Tiers du cylindre: 6 splits (5-8 10-11 13-16
// 23-24 27-30 33-36) on the 12 numbers facing zero. Orphelins: 1 straight up and 4 splits (6-9
// 14-17 17-20 31-34) on the 8 numbers left between them. Jeu zero: 4 chips (splits 0-3 12-15
// 32-35, 26 straight up) on the 7 numbers nearest zero.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace table {

enum class CallBet { Voisins, Tiers, Orphelins, Zero };
inline constexpr std::array<CallBet, 4> kCallBets{CallBet::Voisins, CallBet::Tiers,
                                                  CallBet::Orphelins, CallBet::Zero};

// The bet's name in scripts and the scene: "Voisins", "Tiers", "Orphelins", "Zero".
const char* CallBetName(CallBet bet);
std::optional<CallBet> CallBetFromName(std::string_view name);
// The caption the racetrack prints on its sector: "VOISINS", "TIERS", "ORPHELINS", "ZERO".
const char* CallBetCaption(CallBet bet);

// `chips` chips of the unit on the area named `area`.
struct CallChip {
    std::string area;
    int chips = 1;
};
// The chips of a call bet, in the order they are placed. The reference lives for the program.
const std::vector<CallChip>& CallBetChips(CallBet bet);
// How many chips of the unit the bet stakes (9, 6, 5, 4).
int CallBetUnits(CallBet bet);
// The numbers the bet covers, ascending.
std::vector<int> CallBetNumbers(CallBet bet);

// The pockets clockwise from zero, as the racetrack shows them.
const std::array<int, 37>& WheelOrder();
// Where `number` (0-36) stands in WheelOrder().
int WheelPosition(int number);

// Neighbours on each side of a neighbour bet: 1 to 4, 2 unless the player chose otherwise.
inline constexpr int kMinNeighbourWidth = 1;
inline constexpr int kMaxNeighbourWidth = 4;
inline constexpr int kDefaultNeighbourWidth = 2;
// The numbers of a neighbour bet on `number` with `width` neighbours each side (clamped to
// 1-4), in wheel order: 2 x width + 1 numbers, `number` in the middle. Empty for a number
// outside 0-36.
std::vector<int> NeighbourNumbers(int number, int width);

// Coins staked on an area, by its BetAreas() name.
struct AreaStake {
    std::string area;
    int64_t coins = 0;
};
// The chips of a call bet with `unit` coins a chip, one entry per chip.
std::vector<AreaStake> CallBetStakes(CallBet bet, int64_t unit);
// What the stakes return when `number` wins, the stakes included (each area's multiplier,
// 36 for a number cell); an unknown area name returns nothing.
int64_t PayoutOf(const std::vector<AreaStake>& stakes, int number);

// Index into BetAreas() of the area named `name`, or -1.
int AreaIndex(std::string_view name);

}  // namespace table
