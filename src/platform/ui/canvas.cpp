/*
 * Converts between canvas units and screen pixels through a single scale factor computed from the
 * screen size.
 */
#include "platform/ui/canvas.h"

#include <cmath>

namespace plat {

float Canvas::scale_factor(glm::ivec2 screen) const {
    // Blending logarithms lets a doubled width cancel a halved height: with the default reference
    // and weight 0.5, 3840 x 540 gives 1 + (-1 - 1) * 0.5 = 0, a scale of 1.
    const float lw = std::log2(static_cast<float>(screen.x) / reference_resolution.x);
    const float lh = std::log2(static_cast<float>(screen.y) / reference_resolution.y);
    return std::exp2(lw + (lh - lw) * match_weight);
}

glm::vec2 Canvas::size(glm::ivec2 screen) const {
    return glm::vec2(screen) / scale_factor(screen);
}

glm::vec2 Canvas::to_screen(glm::vec2 p, glm::ivec2 screen) const {
    const float s = scale_factor(screen);
    return {screen.x * 0.5f + p.x * s, screen.y * 0.5f - p.y * s};
}

glm::vec2 Canvas::from_screen(glm::vec2 pixel, glm::ivec2 screen) const {
    const float s = scale_factor(screen);
    return {(pixel.x - screen.x * 0.5f) / s, (screen.y * 0.5f - pixel.y) / s};
}

}  // namespace plat
