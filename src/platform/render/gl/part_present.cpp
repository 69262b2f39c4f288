/*
 * Shows a rectangle of the back buffer through GLX where the running context allows it. find()
 * gives null at the first condition not met; otherwise it ties the window's display and the
 * current drawable to a GlxPartPresent, whose show() uses them from then on.
 */
#include "platform/render/gl/part_present.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <epoxy/glx.h>

namespace plat {
namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
class GlxPartPresent final : public PartPresent {
  public:
    GlxPartPresent(Display* display, GLXDrawable drawable)
        : display_(display), drawable_(drawable) {}
    bool show(glm::ivec4 area, glm::ivec2 size) override {
        unsigned width = 0, height = 0;
        glXQueryDrawable(display_, drawable_, GLX_WIDTH, &width);
        glXQueryDrawable(display_, drawable_, GLX_HEIGHT, &height);
        // With a frame of 1000x600 and a drawable still 800 wide, this returns before anything is
        // copied.
        if (static_cast<int>(width) != size.x || static_cast<int>(height) != size.y) return false;
        glFlush();
        glXCopySubBufferMESA(display_, drawable_, area.x, area.y, area.z, area.w);
        return true;
    }

  private:
    // Borrowed from SDL and not closed here, so the window must outlive this object.
    Display* display_;
    GLXDrawable drawable_;
};
#endif

}  // namespace

std::unique_ptr<PartPresent> PartPresent::find(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL checks this version to know the struct's layout, so it is set before the query.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    Display* display = info.info.x11.display;
    // SDL may have made an EGL context on X11; only a GLX one can be asked.
    if (!display || !glXGetCurrentContext()) return nullptr;
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (!drawable ||
        !epoxy_has_glx_extension(display, DefaultScreen(display), "GLX_MESA_copy_sub_buffer"))
        return nullptr;
    return std::make_unique<GlxPartPresent>(display, drawable);
#else
    (void)window;
    return nullptr;
#endif
}

}  // namespace plat
