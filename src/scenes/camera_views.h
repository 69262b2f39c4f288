#pragma once
// The camera rig's triggers and the part of the screen the table view keeps free for the
// felt. The table view's interface is laid out around that part, and the camera's table view
// is fitted into it, so no button of the table view lies over a bet area.

#include <glm/glm.hpp>

namespace scenes {

// Camera triggers besides "ToGame" (GameController::kToGame): the four wheel views of a
// spin, and the shop's previews.
inline constexpr const char* kCameraToRoulette[4] = {"ToRoulette", "ToRoulette1", "ToRoulette2",
                                                     "ToRoulette3"};
inline constexpr const char* kCameraToWheel = "ToWheel";
inline constexpr const char* kCameraToTurret = "ToTurret";
inline constexpr const char* kCameraToTable = "ToTable";
inline constexpr const char* kCameraToBall = "ToBall";

// The table view's interface bands, canvas units: the top bar, the bottom bar, the left
// margin and the chip column on the right (its width and its gap to the screen edge).
inline constexpr float kHudTopBand = 150.0f;
inline constexpr float kHudBottomBand = 150.0f;
inline constexpr float kHudLeftBand = 24.0f;
inline constexpr float kChipBarWidth = 430.0f;
inline constexpr float kChipBarGap = 16.0f;
inline constexpr float kHudRightBand = kChipBarWidth + kChipBarGap + 24.0f;
// Felt kept visible around the printed layout in the table view, metres.
inline constexpr float kLayoutViewMargin = 0.03f;

// The canvas scaler's match weight the shell sets for a screen (width / height - 1).
float MatchWeightFor(glm::ivec2 screen);
// The free part of a screen in pixels (x0, y0, x1, y1; origin top left, y down).
glm::vec4 TableViewFreePixels(glm::ivec2 screen);

}  // namespace scenes
