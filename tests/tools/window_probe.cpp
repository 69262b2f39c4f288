// A helper of the window test, speaking to the X server as a desktop would:
//   window_probe close TITLE    asks the window titled TITLE to close (WM_DELETE_WINDOW), as
//                               the close button of a window manager does
//   window_probe check FILE     exits 0 when the PNG shows a real picture (not one flat colour)
//   window_probe focus TITLE    gives the window titled TITLE the keyboard, as a click on it
//                               would; `window_probe focus -` takes the keyboard from every window
//   window_probe size TITLE     prints the window's size, WIDTHxHEIGHT
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

Window find_window(Display* d, Window w, const char* title) {
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        const bool match = std::strcmp(name, title) == 0;
        XFree(name);
        if (match) return w;
    }
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < n && !found; ++i) found = find_window(d, children[i], title);
    if (children) XFree(children);
    return found;
}

int close_window(const char* title) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "window_probe: no X display\n");
        return 2;
    }
    const Window w = find_window(d, DefaultRootWindow(d), title);
    if (!w) {
        std::fprintf(stderr, "window_probe: no window titled '%s'\n", title);
        XCloseDisplay(d);
        return 1;
    }
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &ev);
    XFlush(d);
    XCloseDisplay(d);
    return 0;
}

int focus_window(const char* title) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 2;
    Window w = None;
    if (std::strcmp(title, "-") != 0 && !(w = find_window(d, DefaultRootWindow(d), title))) {
        std::fprintf(stderr, "window_probe: no window titled '%s'\n", title);
        XCloseDisplay(d);
        return 1;
    }
    XSetInputFocus(d, w, RevertToNone, CurrentTime);
    XSync(d, False);
    XCloseDisplay(d);
    return 0;
}

int window_size(const char* title) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 2;
    const Window w = find_window(d, DefaultRootWindow(d), title);
    XWindowAttributes a{};
    if (!w || !XGetWindowAttributes(d, w, &a)) {
        std::fprintf(stderr, "window_probe: no window titled '%s'\n", title);
        XCloseDisplay(d);
        return 1;
    }
    std::printf("%dx%d\n", a.width, a.height);
    XCloseDisplay(d);
    return 0;
}

// Resizes the window as a window manager would on a drag of its border.
int resize_window(const char* title, int width, int height) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 2;
    const Window w = find_window(d, DefaultRootWindow(d), title);
    if (!w) {
        std::fprintf(stderr, "window_probe: no window titled '%s'\n", title);
        XCloseDisplay(d);
        return 1;
    }
    XResizeWindow(d, w, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(d, False);
    XCloseDisplay(d);
    return 0;
}

int check_png(const char* path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) {
        std::fprintf(stderr, "window_probe: cannot read %s\n", path);
        return 2;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return 2;
    std::set<unsigned> colours;
    for (size_t i = 0; i + 2 < pixels.size(); i += 3 * 7)
        colours.insert(pixels[i] << 16 | pixels[i + 1] << 8 | pixels[i + 2]);
    std::printf("%s: %ux%u, %zu distinct colours sampled\n", path, image.width, image.height,
                colours.size());
    return colours.size() >= 64 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "close") return close_window(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "check") return check_png(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "focus") return focus_window(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "size") return window_size(argv[2]);
    if (argc == 5 && std::string(argv[1]) == "resize")
        return resize_window(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    std::fprintf(
        stderr, "usage: window_probe close|focus|size TITLE | resize TITLE W H | check FILE.png\n");
    return 2;
}
