/*
 * Compares the screen size at each update and stores a new one before running the steps.
 */
#include "scenes/screen_fit.h"

#include "platform/loop/world.h"

namespace scenes {

void ScreenFit::update() {
    const glm::ivec2 screen = world().screen_size();
    if (screen == fitted || screen.x <= 0 || screen.y <= 0) return;
    fitted = screen;
    for (auto& step : steps) step(screen);
}

}  // namespace scenes
