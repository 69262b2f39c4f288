#pragma once
// ScreenFit: runs again, whenever the screen changes size (a resized or maximised window), the
// scene's steps that fit something to the screen's shape: the canvas scaler's weight, the
// camera's table view. Each step gets the new size in pixels.

#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "platform/scene/behaviour.h"

namespace scenes {

class ScreenFit : public plat::Cloneable<ScreenFit, plat::Behaviour> {
  public:
    std::vector<std::function<void(glm::ivec2)>> steps;
    // The screen size the scene is fitted to: the one it was built for, then the last refit's.
    glm::ivec2 fitted{0, 0};

    void update() override;
};

}  // namespace scenes
