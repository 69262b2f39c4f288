/*
 * Turns a screen size into the canvas scaler's weight and the pixel rectangle left inside the
 * table view's bands.
 */
#include "scenes/camera_views.h"

#include "platform/ui/canvas.h"

namespace scenes {

float MatchWeightFor(glm::ivec2 screen) {
    // Cast before dividing: 1920 x 1080 gives about 0.78, not integer division's 0.
    return static_cast<float>(screen.x) / static_cast<float>(screen.y) - 1.0f;
}

glm::vec4 TableViewFreePixels(glm::ivec2 screen) {
    plat::Canvas canvas;
    canvas.match_weight = MatchWeightFor(screen);
    const glm::vec2 half = canvas.size(screen) * 0.5f;
    // Canvas origin is the centre, y up.
    const glm::vec2 topLeft =
        canvas.to_screen({-half.x + kHudLeftBand, half.y - kHudTopBand}, screen);
    const glm::vec2 bottomRight =
        canvas.to_screen({half.x - kHudRightBand, -half.y + kHudBottomBand}, screen);
    return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

}  // namespace scenes
