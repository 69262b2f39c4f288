#pragma once
// The colours of the wheel's pockets (sRGB, opaque), as the classic wheel and the layout's
// number cells print them. Every picture that shows a number in its pocket's colour reads these,
// so the felt, the wheel, the icon and the simulator's report agree; a shop look that dresses
// its pockets otherwise says so in its own table.

#include <glm/vec4.hpp>

#include "table/layout.h"

namespace table {

inline constexpr glm::vec4 kPocketRed{0.70f, 0.06f, 0.06f, 1.0f};
inline constexpr glm::vec4 kPocketBlack{0.05f, 0.05f, 0.06f, 1.0f};
inline constexpr glm::vec4 kPocketGreen{0.03f, 0.45f, 0.20f, 1.0f};

// The colour of `number`'s pocket: green for the zero, then red or black.
inline glm::vec4 PocketColour(int number) {
    if (number == 0) return kPocketGreen;
    return IsRed(number) ? kPocketRed : kPocketBlack;
}

}  // namespace table
