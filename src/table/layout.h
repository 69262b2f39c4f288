#pragma once
// The betting layout of a single-zero table as plain data: every bet area, the numbers it
// covers and what it pays. The scene builds its number cells and slots from this list, and
// `roulette layout` prints it.
//
// 157 areas: Number0..Number36 (36), 60 splits (18), 12 streets and the trios 0-1-2, 0-2-3 (12),
// 22 corners and FirstFour 0-1-2-3 (9), 11 six-lines (6), Dozen1-3 and Column1-3 (3) and the six
// even-money boxes Red, Black, Odd, Even, Low, High (2). Every area's multiplier times its count
// of numbers is 36, so every bet returns 36/37 of its stake on average.

#include <array>
#include <iosfwd>
#include <string>
#include <vector>

namespace table {

enum class BetKind {
    Number,
    Split,
    Street,
    Trio,
    Corner,
    FirstFour,
    Line,
    Dozen,
    Column,
    EvenMoney
};

struct BetArea {
    std::string name;  // scene object name, e.g. "Split_1_2", "Number17", "Red"
    BetKind kind;
    std::vector<int> numbers;  // covered numbers, ascending
    int multiplier;            // coins returned per coin staked, the stake included
    // Dozens, columns and even-money boxes: their own box marker lights when a number wins.
    bool specialSlot() const {
        return kind == BetKind::Dozen || kind == BetKind::Column || kind == BetKind::EvenMoney;
    }
    bool Covers(int number) const;
};

// The count of bet areas of the table.
inline constexpr int kBetAreaCount = 157;
// What a straight bet on a number cell returns per coin, the stake included.
inline constexpr int kNumberMultiplier = 36;

// Every bet area: the 37 number cells first (entry n is number n), then the slots.
// The reference lives for the whole program.
const std::vector<BetArea>& BetAreas();

// The slots (every area but the number cells), in BetAreas() order.
std::vector<const BetArea*> BetSlots();

// Indexes into BetAreas() of the slots that cover `number` (0..36), in list order: the
// `neighboringSlots` of that number's cell.
std::vector<int> SlotsCovering(int number);

// The red numbers of the wheel, ascending.
const std::array<int, 18>& RedNumbers();
bool IsRed(int number);

// The layout as a JSON array, one object per area and line:
// [{"name": "Number0", "numbers": [0], "multiplier": 36}, ...]
void PrintLayoutJson(std::ostream& out);
std::string LayoutJson();

}  // namespace table
