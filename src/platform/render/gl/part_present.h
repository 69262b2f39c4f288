#pragma once
// Showing part of a window's back buffer without a swap, where the window system offers it
// (GLX_MESA_copy_sub_buffer). A software renderer copies every pixel of each frame it swaps to
// the screen, so a frame in which only a small picture moved is cheaper shown in part.

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>

struct SDL_Window;

namespace plat {

class PartPresent {
  public:
    virtual ~PartPresent() = default;
    // Null when the window's GL does not offer it (another window system, an EGL context).
    // Ask with the window's context current.
    static std::unique_ptr<PartPresent> find(SDL_Window* window);
    // Copies `area` of the back buffer (x, y from the bottom left, width, height) to the
    // screen, the back buffer keeping its pixels, when the window is `size` pixels as the
    // window system sees it; false, showing nothing, when it is not (it may not have caught up
    // with a change of size yet).
    virtual bool show(glm::ivec4 area, glm::ivec2 size) = 0;
};

}  // namespace plat
