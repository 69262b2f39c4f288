#pragma once
// Size of a chip on the table, metres: it fits a number cell with room around it.

namespace scenes {

inline constexpr float kChipRadius = 0.036f;
inline constexpr float kChipThickness = 0.0075f;

}  // namespace scenes
