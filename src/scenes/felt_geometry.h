#pragma once
// Where every bet area lies on the felt, in the table's own frame.
//
// The felt is the plane y = 0 of the table object. x runs along the table, from the zero at
// the head (x < 0) to the "2 to 1" boxes (x > 0); z runs across it towards the player. The
// numbers stand in twelve columns of three: column c holds 3c+1 (nearest the player), 3c+2
// and 3c+3 (farthest). Below the numbers, towards the player, lie the dozens and then the six
// even-money boxes. Units are metres.
//
// Number cells and outside boxes tile the layout without gaps. Every other slot is a thin box
// on the line or the corner it is named after, standing a little higher than the cells, so a
// ray from above meets the slot where they overlap and the cell everywhere else.

#include <glm/glm.hpp>

#include "table/layout.h"

namespace scenes {

// Width of one number column (x) and depth of one number row (z), metres.
inline constexpr float kCellWidth = 0.1f;
inline constexpr float kCellDepth = 0.13f;
// Width of the zero at the head and of the "2 to 1" boxes at the foot.
inline constexpr float kZeroWidth = 0.1f;
inline constexpr float kColumnBoxWidth = 0.1f;
// Depth of the dozens row and of the even-money row.
inline constexpr float kOutsideRowDepth = 0.1f;
// Slot boxes: thickness across their line, and the part of a line a split takes.
inline constexpr float kLineHitWidth = 0.032f;
inline constexpr float kSplitHitLength = 0.5f;  // fraction of the cell side
// Heights of the hit boxes' tops above the felt (cells and boxes, then slots on top of them),
// and of their bottoms. A ray meets a box's top within a few millimetres only, so the tops
// stand well apart, and the table top under them lower still.
inline constexpr float kCellHitTop = 0.004f;
inline constexpr float kSlotHitTop = 0.012f;
inline constexpr float kHitBottom = -0.012f;

// An axis-aligned rectangle on the felt (x, z), metres.
struct FeltRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 centre() const { return (min + max) * 0.5f; }
    glm::vec2 size() const { return max - min; }
    bool overlaps(const FeltRect& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
    bool contains(glm::vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

// The drawn cell of a number (the zero's whole box for 0).
FeltRect NumberCell(int number);
// The drawn box of a dozen (0..2), a column's "2 to 1" box (0..2, column 0 holding 1, 4, ..,
// 34) and an even-money box (0..5 from the head: 1-18, EVEN, red, black, ODD, 19-36).
FeltRect DozenBox(int dozen);
FeltRect ColumnBox(int column);
FeltRect EvenMoneyBox(int index);
// The whole printed layout, zero to "2 to 1" and numbers to even-money row.
FeltRect LayoutBounds();

// The box a touch hits for an area, and the height of its top above the felt. The area's
// object stands at the centre of the box, on the felt: chips stack from there.
struct AreaHitBox {
    FeltRect rect;
    float top = kCellHitTop;
};
AreaHitBox HitBoxOf(const table::BetArea& area);

// Index 0..5 of an even-money area in the printed row, or -1.
int EvenMoneyIndex(const table::BetArea& area);

}  // namespace scenes
