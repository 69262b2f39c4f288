#pragma once
// Canvas: the root of an interface tree, laid out in reference units and scaled to the screen.
//
// Canvas space has its origin at the screen centre, x to the right and y up, in units of the
// reference resolution (1920 x 1080). The match weight blends between matching the reference
// width (0) and the reference height (1), in log space, as a canvas scaler does.

#include <glm/glm.hpp>

#include "platform/scene/component.h"

namespace plat {

class Canvas : public Cloneable<Canvas> {
  public:
    glm::vec2 reference_resolution{1920.0f, 1080.0f};
    float match_weight = 0.5f;
    int sort_order = 0;  // higher draws on top and is hit first

    // Screen pixels per canvas unit for a screen of this size.
    float scale_factor(glm::ivec2 screen) const;
    // The canvas's own size in canvas units (the screen seen through the scale factor).
    glm::vec2 size(glm::ivec2 screen) const;
    // Canvas units (origin centre, y up) to screen pixels (origin top left, y down) and back.
    glm::vec2 to_screen(glm::vec2 canvas_point, glm::ivec2 screen) const;
    glm::vec2 from_screen(glm::vec2 pixel, glm::ivec2 screen) const;
};

}  // namespace plat
