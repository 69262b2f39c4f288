#include "platform/render/gl/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/device/device_info.h"
#include "platform/input/pad.h"
#include "platform/loop/world.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/gl/part_present.h"
#include "platform/render/png.h"
#include "platform/render/quality.h"

namespace plat {
namespace {

// SDL's own user event for injected back presses (SDL_RegisterEvents gives the number).
Uint32 back_event_type() {
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

// The key of an SDL key symbol (layout-aware: the letter printed on the key), if the game has
// one for it. The keypad's Enter and digits count as Return and the digits.
std::optional<Key> key_of(SDL_Keycode sym, Uint16 mod) {
    if (sym >= SDLK_a && sym <= SDLK_z)
        return static_cast<Key>(static_cast<int>(Key::A) + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Num0) + (sym - SDLK_0));
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9)
        return static_cast<Key>(static_cast<int>(Key::Num1) + (sym - SDLK_KP_1));
    switch (sym) {
        case SDLK_KP_0:
            return Key::Num0;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_F1:
            return Key::F1;
        case SDLK_F11:
            return Key::F11;
        case SDLK_F12:
            return Key::F12;
        case SDLK_QUESTION:
            return Key::Question;
        case SDLK_SLASH:
            if (mod & KMOD_SHIFT) return Key::Question;
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

// The SDL key symbol a key stands for, to inject it as if typed.
SDL_Keycode sym_of(Key key) {
    const int k = static_cast<int>(key);
    if (k >= static_cast<int>(Key::A)) return SDLK_a + (k - static_cast<int>(Key::A));
    if (k >= static_cast<int>(Key::Num0)) return SDLK_0 + (k - static_cast<int>(Key::Num0));
    switch (key) {
        case Key::Escape:
            return SDLK_ESCAPE;
        case Key::Space:
            return SDLK_SPACE;
        case Key::Backspace:
            return SDLK_BACKSPACE;
        case Key::Return:
            return SDLK_RETURN;
        case Key::Tab:
            return SDLK_TAB;
        case Key::Left:
            return SDLK_LEFT;
        case Key::Right:
            return SDLK_RIGHT;
        case Key::Up:
            return SDLK_UP;
        case Key::Down:
            return SDLK_DOWN;
        case Key::F1:
            return SDLK_F1;
        case Key::F11:
            return SDLK_F11;
        case Key::F12:
            return SDLK_F12;
        case Key::Question:
            return SDLK_QUESTION;
        default:
            return SDLK_UNKNOWN;
    }
}

// The pad button of an SDL game controller button, if the game uses it.
std::optional<PadButton> pad_of(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B:
            return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X:
            return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y:
            return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK:
            return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return PadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::Down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadButton::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadButton::Right;
        default:
            return std::nullopt;
    }
}

SDL_GameControllerButton sdl_button_of(PadButton button) {
    switch (button) {
        case PadButton::A:
            return SDL_CONTROLLER_BUTTON_A;
        case PadButton::B:
            return SDL_CONTROLLER_BUTTON_B;
        case PadButton::X:
            return SDL_CONTROLLER_BUTTON_X;
        case PadButton::Y:
            return SDL_CONTROLLER_BUTTON_Y;
        case PadButton::Back:
            return SDL_CONTROLLER_BUTTON_BACK;
        case PadButton::Start:
            return SDL_CONTROLLER_BUTTON_START;
        case PadButton::LeftShoulder:
            return SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
        case PadButton::RightShoulder:
            return SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
        case PadButton::Up:
            return SDL_CONTROLLER_BUTTON_DPAD_UP;
        case PadButton::Down:
            return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
        case PadButton::Left:
            return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
        case PadButton::Right:
            return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
    }
    return SDL_CONTROLLER_BUTTON_INVALID;
}

// A stick pushed this far (of 32767) counts as its direction.
constexpr int kStickPush = 16000;

// Whether enough of a window at `pos` of `size` lies on some display to be grabbed by its title.
bool on_a_display(glm::ivec2 pos, glm::ivec2 size) {
    constexpr int kGrip = 64;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect b;
        if (SDL_GetDisplayUsableBounds(i, &b) != 0 && SDL_GetDisplayBounds(i, &b) != 0) continue;
        const int w = std::min(pos.x + size.x, b.x + b.w) - std::max(pos.x, b.x);
        const int top = pos.y >= b.y && pos.y < b.y + b.h;
        if (w >= kGrip && top) return true;
    }
    return false;
}

bool make_context(SDL_Window* w, bool es, SDL_GLContext& out) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    out = SDL_GL_CreateContext(w);
    return out != nullptr;
}

}  // namespace

std::unique_ptr<Window> Window::open(const WindowConfig& config, std::string* error) {
    auto fail = [&](std::string why) -> std::unique_ptr<Window> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    // The first click on an unfocused window should count, and Android's back key should
    // reach the game instead of closing it.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // On Wayland the compositor finds the launcher entry (and its icon) by this id; a value
    // the player set in the environment wins.
    if (!config.app_id.empty()) setenv("SDL_VIDEO_WAYLAND_WMCLASS", config.app_id.c_str(), 0);
    // Without a display SDL would fall back to a driver that shows nothing, and the game would
    // run unseen until killed. A driver the player names (SDL_VIDEODRIVER) is taken as asked.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const bool driver_asked = driver && *driver;
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    if (!driver_asked && !set("DISPLAY") && !set("WAYLAND_DISPLAY"))
        return fail("no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return fail(std::string("SDL video: ") + SDL_GetError());
    if (const char* now = SDL_GetCurrentVideoDriver();
        !driver_asked && now &&
        (std::string_view(now) == "offscreen" || std::string_view(now) == "dummy")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return fail("cannot reach the display " + std::string(set("WAYLAND_DISPLAY")
                                                                  ? std::getenv("WAYLAND_DISPLAY")
                                                                  : std::getenv("DISPLAY")));
    }
    // A game controller is welcome but never needed: without the subsystem the game plays on.
    const bool pads = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;

    std::unique_ptr<Window> w(new Window());
    w->pads_ = pads;
    // The default framebuffer only receives finished frames, so it needs no depth or samples.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (config.maximized) flags |= SDL_WINDOW_MAXIMIZED;
    flags |= config.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    const glm::ivec2 size = glm::max(config.size, config.min_size);
    // A place saved on a display that is gone (or was never there) would open the window
    // out of sight: it opens centred instead.
    glm::ivec2 at(SDL_WINDOWPOS_CENTERED);
    if (config.position && on_a_display(*config.position, size)) at = *config.position;
    w->window_ = SDL_CreateWindow(config.title.c_str(), at.x, at.y, size.x, size.y, flags);
    if (!w->window_) return fail(std::string("SDL window: ") + SDL_GetError());
    if (config.min_size.x > 0 && config.min_size.y > 0) {
        SDL_SetWindowMinimumSize(w->window_, config.min_size.x, config.min_size.y);
        w->min_size_ = config.min_size;
    }
    if (config.icon_size > 0 &&
        config.icon.size() == static_cast<size_t>(config.icon_size) * config.icon_size * 4) {
        SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint8_t*>(config.icon.data()), config.icon_size, config.icon_size, 32,
            config.icon_size * 4, SDL_PIXELFORMAT_RGBA32);
        if (icon) {
            SDL_SetWindowIcon(w->window_, icon);
            SDL_FreeSurface(icon);
        }
    }
    // Some window managers put their frame's corner at the place asked for, others the inner
    // area's. The place kept is always the inner area's (as SDL reports it), so where the frame
    // went there, the window is moved once to where it was: otherwise each start would move it
    // by the frame's height.
    if (at.x != SDL_WINDOWPOS_CENTERED && !config.fullscreen && !config.maximized) {
        glm::ivec2 now;
        SDL_GetWindowPosition(w->window_, &now.x, &now.y);
        if (now != at) SDL_SetWindowPosition(w->window_, at.x, at.y);
    }
    // A full-screen or maximised start keeps the windowed place it was given, to come back to.
    w->windowed_size_ = size;
    if (at.x != SDL_WINDOWPOS_CENTERED) w->windowed_position_ = at;
    w->remember_windowed();

    SDL_GLContext ctx = nullptr;
    if (!make_context(w->window_, false, ctx)) {
        if (!make_context(w->window_, true, ctx))
            return fail(std::string("no OpenGL 3.3 or ES 3.0 context: ") + SDL_GetError());
        w->es_ = true;
    }
    w->context_ = ctx;
    SDL_GL_MakeCurrent(w->window_, ctx);
    // Swaps wait for the display where the driver offers it (adaptive first: a late frame is
    // shown at once); the loop still paces itself to the frame-rate cap.
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    w->renderer_ = std::make_unique<GlRenderer>();
    if (!w->renderer_->ready()) return fail("renderer: " + w->renderer_->error());
    if (is_software_renderer(w->renderer_->gpu_name()))
        w->part_present_ = PartPresent::find(w->window_);
    w->last_drawable_ = w->drawable_size();
    back_event_type();
    return w;
}

Window::~Window() {
    if (context_) SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    renderer_.reset();
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    for (auto& [id, pad] : pads_open_)
        SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
    if (virtual_pad_) SDL_JoystickClose(static_cast<SDL_Joystick*>(virtual_pad_));
    if (virtual_pad_index_ >= 0) SDL_JoystickDetachVirtual(virtual_pad_index_);
    if (pads_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

glm::ivec2 Window::drawable_size() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {std::max(1, w), std::max(1, h)};
}

glm::vec2 Window::to_pixels(glm::vec2 p) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    const glm::vec2 d = drawable_size();
    return {ww > 0 ? p.x * d.x / ww : p.x, wh > 0 ? p.y * d.y / wh : p.y};
}

void Window::describe(DeviceInfo& device) const {
    device.gpu_name = gpu_name();
    device.screen_size = drawable_size();
}

const std::string& Window::gpu_name() const {
    return renderer_->gpu_name();
}

WindowEvents Window::poll(World& world) {
    WindowEvents out;
    Input& input = world.input();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                out.close_requested = true;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                out.focus_lost = true;
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                out.focus_gained = true;
                break;
            case SDL_WINDOWEVENT:
                on_window_event(e, out);
                break;
            case SDL_KEYDOWN:
                on_key(e, input, out);
                break;
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED:
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERAXISMOTION:
                on_pad(e, input);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEMOTION:
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                on_pointer(e, input);
                break;
            default:
                if (e.type == back_event_type()) input.press_back();
                break;
        }
    }
    follow_drawable(world, out);
    return out;
}

void Window::on_window_event(const SDL_Event& e, WindowEvents& out) {
    switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            out.focus_lost = true;
            focused_ = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            out.focus_gained = true;
            focused_ = true;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            // Minimised is in the background, as on a phone: the focus-lost hooks run even
            // where the desktop leaves the keyboard with the window.
            minimized_ = true;
            if (focused_) {
                focused_ = false;
                out.focus_lost = true;
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            minimized_ = false;
            out.exposed = true;
            renderer_->redraw();
            remember_windowed();
            break;
        case SDL_WINDOWEVENT_MOVED:
            remember_windowed();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            out.close_requested = true;
            break;
        // Uncovered or resized: what was on screen may be gone.
        case SDL_WINDOWEVENT_EXPOSED:
            out.exposed = true;
            renderer_->redraw();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            keep_min_size();
            remember_windowed();
            renderer_->redraw();
            break;
        default:
            break;
    }
}

void Window::on_key(const SDL_Event& e, Input& input, WindowEvents& out) {
    if (e.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
        if (!e.key.repeat) input.press_back();
        return;
    }
    const auto key = key_of(e.key.keysym.sym, e.key.keysym.mod);
    if (!key) return;
    KeyPress press;
    press.key = *key;
    press.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
    press.ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
    press.alt = (e.key.keysym.mod & KMOD_ALT) != 0;
    press.repeat = e.key.repeat != 0;
    // F11 and Alt+Enter belong to the window, as in every desktop game, and so does F12, the
    // screenshot.
    if (press.key == Key::F11 || (press.key == Key::Return && press.alt)) {
        if (!press.repeat) out.toggle_fullscreen = true;
        return;
    }
    if (press.key == Key::F12) {
        if (!press.repeat) out.screenshot = true;
        return;
    }
    input.push_key(press);
}

void Window::on_pad(const SDL_Event& e, Input& input) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                const SDL_JoystickID id =
                    SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
                if (pads_open_.count(id))
                    SDL_GameControllerClose(pad);
                else
                    pads_open_[id] = pad;
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = pads_open_.find(e.cdevice.which); it != pads_open_.end()) {
                SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
                pads_open_.erase(it);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (auto button = pad_of(e.cbutton.button))
                if (auto press = pad_key(*button)) input.push_key(*press);
            break;
        case SDL_CONTROLLERAXISMOTION: {
            // The left stick steps like the direction pad: one step each time it is pushed past
            // the middle of its way.
            const int axis = e.caxis.axis;
            if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) break;
            const int v = e.caxis.value;
            const int dir = v > kStickPush ? 1 : v < -kStickPush ? -1 : 0;
            int& was = axis == SDL_CONTROLLER_AXIS_LEFTX ? stick_.x : stick_.y;
            if (dir != 0 && dir != was) {
                const PadButton b = axis == SDL_CONTROLLER_AXIS_LEFTX
                                        ? (dir > 0 ? PadButton::Right : PadButton::Left)
                                        : (dir > 0 ? PadButton::Down : PadButton::Up);
                if (auto press = pad_key(b)) input.push_key(*press);
            }
            was = dir;
            break;
        }
        default:
            break;
    }
}

void Window::on_pointer(const SDL_Event& e, Input& input) {
    switch (e.type) {
        // Touches also arrive as mouse events marked SDL_TOUCH_MOUSEID; those are skipped so
        // one finger is not two pointers.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT &&
                !finger_active_) {
                mouse_down_ = true;
                input.push_pointer(PointerAction::Down, to_pixels({e.button.x, e.button.y}));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT &&
                mouse_down_) {
                mouse_down_ = false;
                input.push_pointer(PointerAction::Up, to_pixels({e.button.x, e.button.y}));
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && !finger_active_)
                input.push_pointer(PointerAction::Move, to_pixels({e.motion.x, e.motion.y}));
            break;
        default: {  // a finger
            const glm::vec2 p = glm::vec2(e.tfinger.x, e.tfinger.y) * glm::vec2(drawable_size());
            if (e.type == SDL_FINGERDOWN && !finger_active_ && !mouse_down_) {
                finger_active_ = true;
                finger_id_ = e.tfinger.fingerId;
                input.push_pointer(PointerAction::Down, p);
            } else if (finger_active_ && e.tfinger.fingerId == finger_id_) {
                if (e.type == SDL_FINGERUP) {
                    finger_active_ = false;
                    input.push_pointer(PointerAction::Up, p);
                } else {
                    input.push_pointer(PointerAction::Move, p);
                }
            }
            break;
        }
    }
}

void Window::follow_drawable(World& world, WindowEvents& out) {
    const glm::ivec2 size = drawable_size();
    // Whatever told of it (an event, or none: leaving full screen without a window manager),
    // a new size is drawn afresh at once.
    if (size != last_drawable_) {
        out.resized = true;
        last_drawable_ = size;
        renderer_->redraw();
        keep_min_size();
    }
    world.device().screen_size = size;
    if (world.device().gpu_name.empty()) world.device().gpu_name = gpu_name();
}

void Window::inject_pointer(PointerAction action, glm::vec2 pixel) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    const glm::vec2 d = drawable_size();
    const int x = static_cast<int>(std::lround(pixel.x * ww / d.x));
    const int y = static_cast<int>(std::lround(pixel.y * wh / d.y));
    SDL_Event e{};
    if (action == PointerAction::Move) {
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(window_);
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = mouse_down_ ? SDL_BUTTON_LMASK : 0;
    } else {
        e.type = action == PointerAction::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = SDL_GetWindowID(window_);
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = action == PointerAction::Down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

void Window::inject_key(const KeyPress& press) {
    SDL_Event e{};
    e.key.windowID = SDL_GetWindowID(window_);
    e.key.keysym.sym = sym_of(press.key);
    e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
    e.key.keysym.mod =
        static_cast<Uint16>((press.shift ? KMOD_LSHIFT : 0) | (press.ctrl ? KMOD_LCTRL : 0) |
                            (press.alt ? KMOD_LALT : 0));
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}

bool Window::inject_pad(PadButton button, bool down, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (!pads_) return fail("no game controller support");
    if (!virtual_pad_) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Roulette virtual pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0) return fail(std::string("virtual pad: ") + SDL_GetError());
        virtual_pad_index_ = index;
        virtual_pad_ = SDL_JoystickOpen(index);
        if (!virtual_pad_) return fail(std::string("virtual pad: ") + SDL_GetError());
    }
    auto* joy = static_cast<SDL_Joystick*>(virtual_pad_);
    if (SDL_JoystickSetVirtualButton(joy, sdl_button_of(button), down ? 1 : 0) != 0)
        return fail(std::string("virtual pad: ") + SDL_GetError());
    return true;
}

void Window::inject_back() {
    SDL_Event e{};
    e.type = back_event_type();
    SDL_PushEvent(&e);
}

void Window::wait_for_event(double seconds) {
    // Not SDL_WaitEventTimeout: it leaves a marker in the queue that ends the next poll early,
    // so an event pushed after it (automation) would wait a frame. Looking every few
    // milliseconds costs nothing measurable.
    using clock = std::chrono::steady_clock;
    const auto until = clock::now() + std::chrono::duration_cast<clock::duration>(
                                          std::chrono::duration<double>(seconds));
    while (clock::now() < until) {
        SDL_PumpEvents();
        if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
}

// A software renderer copies every pixel of a frame it swaps to the screen: a frame that
// changed only part of the window (a turning icon, a countdown) shows just that part.
bool Window::present() {
    if (!renderer_->finish_frame()) return false;
    const glm::ivec4 area = renderer_->changed_area();
    const glm::ivec2 size = renderer_->frame_size();
    // Only a frame drawn for the window as it is now, and only a part of it inside it.
    const bool part = area.x >= 0 && area.y >= 0 && area.z > 0 && area.w > 0 &&
                      area.x + area.z <= size.x && area.y + area.w <= size.y &&
                      glm::ivec2(area.z, area.w) != size && size == drawable_size() &&
                      size == swapped_size_;
    if (part_present_ && part && part_present_->show(area, size)) {
        renderer_->shown(false);
    } else {
        SDL_GL_SwapWindow(window_);
        renderer_->shown(true);
        // The window system learns a new size at a swap: parts are shown only at a size
        // already swapped at.
        swapped_size_ = size;
    }
    return true;
}

void Window::set_fullscreen(bool on) {
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::keep_min_size() {
    const Uint32 f = SDL_GetWindowFlags(window_);
    if (f & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) return;
    glm::ivec2 size;
    SDL_GetWindowSize(window_, &size.x, &size.y);
    const glm::ivec2 kept = glm::max(size, min_size_);
    if (kept != size) SDL_SetWindowSize(window_, kept.x, kept.y);
}

void Window::remember_windowed() {
    const Uint32 f = SDL_GetWindowFlags(window_);
    if (f & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) return;
    SDL_GetWindowSize(window_, &windowed_size_.x, &windowed_size_.y);
    // A size the next start would refuse is never kept.
    windowed_size_ = glm::max(windowed_size_, min_size_);
    glm::ivec2 at;
    SDL_GetWindowPosition(window_, &at.x, &at.y);
    windowed_position_ = at;
}

WindowPlacement Window::placement() const {
    WindowPlacement p;
    p.size = windowed_size_;
    p.position = windowed_position_;
    const Uint32 f = SDL_GetWindowFlags(window_);
    p.fullscreen = (f & SDL_WINDOW_FULLSCREEN) != 0;
    p.maximized = (f & SDL_WINDOW_MAXIMIZED) != 0;
    return p;
}

void Window::rest_until_event(int timeout_ms) const {
    SDL_WaitEventTimeout(nullptr, timeout_ms);
}

bool Window::fullscreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

std::vector<uint8_t> Window::read_pixels(int& width, int& height) const {
    return renderer_->read_pixels(width, height);
}

bool Window::save_png(const std::string& path, std::string* error) const {
    int w = 0, h = 0;
    const std::vector<uint8_t> px = read_pixels(w, h);
    if (px.empty()) {
        if (error) *error = "no frame drawn yet";
        return false;
    }
    return write_png(path, w, h, px, error);
}

}  // namespace plat
