/*
 * Generates the bet areas by arithmetic on the number grid, then answers lookups from that one
 * list. The list is built on the first BetAreas() call and never changes, so the pointers from
 * BetSlots() and the indexes from SlotsCovering() stay valid. Order matters: the number cells go
 * in first, so an index below 37 is the number itself, and inserting an area shifts the indexes of
 * those after it.
 */
#include "table/layout.h"

#include <algorithm>
#include <ostream>
#include <sstream>

namespace table {
namespace {

// Must stay ascending: IsRed searches it by halving.
constexpr std::array<int, 18> kRedNumbers{1,  3,  5,  7,  9,  12, 14, 16, 18,
                                          19, 21, 23, 25, 27, 30, 32, 34, 36};

// {1, 2} after "Split" gives "Split_1_2". Saved rounds are matched by these names, so changing the
// pattern makes records already stored unreadable.
std::string Joined(const char* prefix, const std::vector<int>& numbers) {
    std::string name = prefix;
    for (int n : numbers) {
        name += '_';
        name += std::to_string(n);
    }
    return name;
}

// Built once: numbers lie in twelve rows of three across the felt, row k holding 3k+1..3k+3.
std::vector<BetArea> BuildAreas() {
    std::vector<BetArea> areas;
    areas.reserve(kBetAreaCount);
    for (int n = 0; n <= 36; ++n)
        areas.push_back({"Number" + std::to_string(n), BetKind::Number, {n}, kNumberMultiplier});

    auto add = [&](const char* prefix, BetKind kind, std::vector<int> numbers, int multiplier) {
        // The name is made first, because the next line moves the numbers away.
        std::string name = Joined(prefix, numbers);
        areas.push_back({std::move(name), kind, std::move(numbers), multiplier});
    };

    for (int n = 1; n <= 3; ++n) add("Split", BetKind::Split, {0, n}, 18);
    for (int n = 1; n <= 36; ++n) {
        // A number that ends its row has no next neighbour in it: 3 pairs with 6 but not with 4.
        // The last row, 34 to 36, has no row after it.
        if (n % 3 != 0) add("Split", BetKind::Split, {n, n + 1}, 18);
        if (n <= 33) add("Split", BetKind::Split, {n, n + 3}, 18);
    }
    for (int row = 0; row < 12; ++row) {
        const int a = 3 * row + 1;
        add("Street", BetKind::Street, {a, a + 1, a + 2}, 12);
    }
    add("Trio", BetKind::Trio, {0, 1, 2}, 12);
    add("Trio", BetKind::Trio, {0, 2, 3}, 12);
    for (int row = 0; row < 11; ++row) {
        const int a = 3 * row + 1;
        // Each corner joins two neighbouring rows, hence eleven passes; the last has a = 31 and
        // ends with 32, 33, 35, 36.
        add("Corner", BetKind::Corner, {a, a + 1, a + 3, a + 4}, 9);
        add("Corner", BetKind::Corner, {a + 1, a + 2, a + 4, a + 5}, 9);
    }
    areas.push_back({"FirstFour", BetKind::FirstFour, {0, 1, 2, 3}, 9});
    for (int row = 0; row < 11; ++row) {
        const int a = 3 * row + 1;
        areas.push_back({"Line_" + std::to_string(a) + "_" + std::to_string(a + 5),
                         BetKind::Line,
                         {a, a + 1, a + 2, a + 3, a + 4, a + 5},
                         6});
    }

    // Collects the numbers from 1 up that pass the test. Zero is never offered, so it loses on
    // every box, and Black can be plain "not red".
    auto box = [&](std::string name, BetKind kind, int multiplier, auto&& covers) {
        std::vector<int> numbers;
        for (int n = 1; n <= 36; ++n)
            if (covers(n)) numbers.push_back(n);
        areas.push_back({std::move(name), kind, std::move(numbers), multiplier});
    };
    for (int d = 0; d < 3; ++d)
        box("Dozen" + std::to_string(d + 1), BetKind::Dozen, 3,
            [d](int n) { return (n - 1) / 12 == d; });
    for (int c = 0; c < 3; ++c)
        box("Column" + std::to_string(c + 1), BetKind::Column, 3,
            [c](int n) { return (n - 1) % 3 == c; });
    box("Red", BetKind::EvenMoney, 2, [](int n) { return IsRed(n); });
    box("Black", BetKind::EvenMoney, 2, [](int n) { return !IsRed(n); });
    box("Odd", BetKind::EvenMoney, 2, [](int n) { return n % 2 == 1; });
    box("Even", BetKind::EvenMoney, 2, [](int n) { return n % 2 == 0; });
    box("Low", BetKind::EvenMoney, 2, [](int n) { return n <= 18; });
    box("High", BetKind::EvenMoney, 2, [](int n) { return n >= 19; });
    return areas;
}

}  // namespace

bool BetArea::Covers(int number) const {
    return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
}

const std::vector<BetArea>& BetAreas() {
    static const std::vector<BetArea> areas = BuildAreas();
    return areas;
}

std::vector<const BetArea*> BetSlots() {
    std::vector<const BetArea*> slots;
    for (const auto& a : BetAreas())
        if (a.kind != BetKind::Number) slots.push_back(&a);
    return slots;
}

// Number 0 gives 37, 38, 39 (its splits), 109, 110 (the trios) and 133 (FirstFour): positions in
// the full list, number cells counted.
std::vector<int> SlotsCovering(int number) {
    std::vector<int> out;
    const auto& areas = BetAreas();
    for (size_t i = 0; i < areas.size(); ++i)
        if (areas[i].kind != BetKind::Number && areas[i].Covers(number))
            out.push_back(static_cast<int>(i));
    return out;
}

const std::array<int, 18>& RedNumbers() {
    return kRedNumbers;
}

// False for zero as well as for black, so a caller that tells them apart must test for zero first.
bool IsRed(int number) {
    return std::binary_search(kRedNumbers.begin(), kRedNumbers.end(), number);
}

void PrintLayoutJson(std::ostream& out) {
    // Names are plain identifiers, so no escaping is needed.
    out << "[\n";
    const auto& areas = BetAreas();
    for (size_t i = 0; i < areas.size(); ++i) {
        const auto& a = areas[i];
        out << "  {\"name\": \"" << a.name << "\", \"numbers\": [";
        for (size_t k = 0; k < a.numbers.size(); ++k) out << (k ? ", " : "") << a.numbers[k];
        out << "], \"multiplier\": " << a.multiplier << "}" << (i + 1 < areas.size() ? "," : "")
            << "\n";
    }
    out << "]\n";
}

std::string LayoutJson() {
    std::ostringstream s;
    PrintLayoutJson(s);
    return s.str();
}

}  // namespace table
