#include "scenes/felt_geometry.h"

#include <algorithm>

namespace scenes {
namespace {

constexpr float kGridLeft = -6.0f * kCellWidth;  // the line between the zero and 1, 2, 3
constexpr float kGridRight = 6.0f * kCellWidth;
constexpr float kGridFar = -1.5f * kCellDepth;
constexpr float kGridNear = 1.5f * kCellDepth;  // the line between the numbers and the dozens

int ColumnOf(int number) {
    return (number - 1) / 3;
}
int RowOf(int number) {
    return (number - 1) % 3;
}  // 0 nearest the player

float ColumnLeft(int c) {
    return kGridLeft + static_cast<float>(c) * kCellWidth;
}
float ColumnCentre(int c) {
    return ColumnLeft(c) + 0.5f * kCellWidth;
}
// Rows count from the player: row 0 is the nearest, so the largest z.
float RowNear(int r) {
    return kGridNear - static_cast<float>(r) * kCellDepth;
}
float RowCentre(int r) {
    return RowNear(r) - 0.5f * kCellDepth;
}

FeltRect Around(glm::vec2 centre, glm::vec2 size) {
    return {centre - size * 0.5f, centre + size * 0.5f};
}

// A slot on a line parallel to z (between two columns, or the zero's edge), at a row's middle.
FeltRect OnLineAlongZ(float x, float z) {
    return Around({x, z}, {kLineHitWidth, kCellDepth * kSplitHitLength});
}
// A slot on a line parallel to x (between two rows, or the edge by the dozens), at a column's
// middle.
FeltRect OnLineAlongX(float x, float z) {
    return Around({x, z}, {kCellWidth * kSplitHitLength, kLineHitWidth});
}
FeltRect OnCorner(float x, float z) {
    return Around({x, z}, {kLineHitWidth, kLineHitWidth});
}

}  // namespace

FeltRect NumberCell(int number) {
    if (number <= 0) return {{kGridLeft - kZeroWidth, kGridFar}, {kGridLeft, kGridNear}};
    const int c = ColumnOf(number), r = RowOf(number);
    return {{ColumnLeft(c), RowNear(r + 1)}, {ColumnLeft(c + 1), RowNear(r)}};
}

FeltRect DozenBox(int dozen) {
    return {{ColumnLeft(4 * dozen), kGridNear},
            {ColumnLeft(4 * dozen + 4), kGridNear + kOutsideRowDepth}};
}

FeltRect ColumnBox(int column) {
    return {{kGridRight, RowNear(column + 1)}, {kGridRight + kColumnBoxWidth, RowNear(column)}};
}

FeltRect EvenMoneyBox(int index) {
    return {{ColumnLeft(2 * index), kGridNear + kOutsideRowDepth},
            {ColumnLeft(2 * index + 2), kGridNear + 2.0f * kOutsideRowDepth}};
}

FeltRect LayoutBounds() {
    return {{kGridLeft - kZeroWidth, kGridFar},
            {kGridRight + kColumnBoxWidth, kGridNear + 2.0f * kOutsideRowDepth}};
}

int EvenMoneyIndex(const table::BetArea& area) {
    static const char* const kOrder[] = {"Low", "Even", "Red", "Black", "Odd", "High"};
    for (int i = 0; i < 6; ++i)
        if (area.name == kOrder[i]) return i;
    return -1;
}

AreaHitBox HitBoxOf(const table::BetArea& area) {
    using table::BetKind;
    const auto& n = area.numbers;
    switch (area.kind) {
        case BetKind::Number:
            return {NumberCell(n.front()), kCellHitTop};
        case BetKind::Split:
            if (n[0] == 0) return {OnLineAlongZ(kGridLeft, RowCentre(RowOf(n[1]))), kSlotHitTop};
            if (n[1] == n[0] + 1)  // same column, neighbouring rows
                return {OnLineAlongX(ColumnCentre(ColumnOf(n[0])), RowNear(RowOf(n[0]) + 1)),
                        kSlotHitTop};
            return {OnLineAlongZ(ColumnLeft(ColumnOf(n[1])), RowCentre(RowOf(n[0]))), kSlotHitTop};
        case BetKind::Street:
            return {OnLineAlongX(ColumnCentre(ColumnOf(n[0])), kGridNear), kSlotHitTop};
        case BetKind::Trio:  // 0-1-2 on the corner between 1 and 2, 0-2-3 between 2 and 3
            return {OnCorner(kGridLeft, RowNear(RowOf(n[2]))), kSlotHitTop};
        case BetKind::Corner:
            return {OnCorner(ColumnLeft(ColumnOf(n[2])), RowNear(RowOf(n[0]) + 1)), kSlotHitTop};
        case BetKind::FirstFour:
            return {OnCorner(kGridLeft, kGridNear), kSlotHitTop};
        case BetKind::Line:
            return {OnCorner(ColumnLeft(ColumnOf(n[3])), kGridNear), kSlotHitTop};
        case BetKind::Dozen:
            return {DozenBox((n.front() - 1) / 12), kCellHitTop};
        case BetKind::Column:
            return {ColumnBox(RowOf(n.front())), kCellHitTop};
        case BetKind::EvenMoney:
            return {EvenMoneyBox(std::max(0, EvenMoneyIndex(area))), kCellHitTop};
    }
    return {};
}

}  // namespace scenes
