#pragma once
// Window: the desktop window (SDL2) with its OpenGL context and renderer.
//
// The app's loop, in order:
//
//   std::string error;
//   auto window = plat::Window::open({}, &error);      // null (with error) if it cannot
//   plat::WorldConfig config;
//   window->describe(config.device);                   // GPU name and screen size before wake
//   plat::World world(std::move(config));
//   ... build the scene ...
//   while (!world.quitting()) {
//       const plat::WindowEvents ev = window->poll(world);   // input, screen size
//       if (ev.focus_lost) world.focus(false);
//       if (ev.focus_gained) world.focus(true);
//       if (ev.close_requested) world.quit();
//       world.frame(real_seconds_since_last_frame);
//       window->renderer().draw(world);                // the 3D scene
//       ... the interface draws into window->renderer().overlay() ...
//       window->present();                             // overlay, then shown
//       ... sleep until 1 / world.time().target_frame_rate() s passed since the frame began ...
//   }
//
// Swaps follow vsync where the driver offers it; the caller paces frames. Pointer positions reach
// plat::Input in drawable pixels, origin top left; the left mouse button and the first finger down
// are the primary pointer; Escape and the Android back key are the back key; keys go to
// plat::Input, except F11 and Alt+Enter, which ask to toggle full screen, and F12, which asks for
// a screenshot. A game controller's buttons type the keys of plat::pad_key. The position kept
// in placement() is the inner area's top left, and a window opened at a position is put with
// its inner area there, whatever the window manager does with its frame. Only one Window at a
// time.

#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/input/pad.h"
#include "platform/render/window_state.h"

struct SDL_Window;
union SDL_Event;

namespace plat {

class GlRenderer;
class PartPresent;
class World;
struct DeviceInfo;

struct WindowConfig {
    std::string title = ROULETTE_NAME;
    glm::ivec2 size{1280, 720};  // window size in screen coordinates
    // Where its top left goes on the desktop; none, or a place on no display: centred.
    std::optional<glm::ivec2> position{};
    bool fullscreen = false;  // desktop-sized, without a border
    bool maximized = false;
    bool resizable = true;
    bool hidden = false;          // for off-screen use: drawn and read back, never shown
    glm::ivec2 min_size{0, 0};    // the smallest size the player can make it (0: any)
    std::string app_id{};         // the desktop's id for the game (Wayland), from its launcher
    std::vector<uint8_t> icon{};  // the window's icon, RGBA8 rows top first, square
    int icon_size = 0;            // its width and height in pixels
};

// What happened to the window since the last poll. Acting on it is the caller's choice.
struct WindowEvents {
    bool close_requested = false;  // the close button, or the system asked the app to quit
    bool focus_lost = false;  // another window took the keyboard, or the app went to the background
    bool focus_gained = false;
    bool resized = false;  // the drawable size changed (world.screen_size() already follows)
    bool toggle_fullscreen = false;  // F11 or Alt+Enter: the player asks for the other mode
    bool exposed = false;            // the desktop needs the window's picture drawn again
    bool screenshot = false;         // F12: the player asks for a picture of the screen
};

class Window {
  public:
    // Opens the window with a GL 3.3 core context (GLES 3.0 where only that exists) and builds
    // the renderer; null, with the reason in `error`, when any of it fails.
    static std::unique_ptr<Window> open(const WindowConfig& config, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Writes the GPU name and the drawable size into a world's device description.
    void describe(DeviceInfo& device) const;
    // Takes every pending event: the pointer and back key go to world.input(), the drawable
    // size to world.device().screen_size (and the GPU name, if the world has none), and
    // lifecycle events are returned.
    WindowEvents poll(World& world);
    // Queues a pointer event or the back key as if the player made it, in drawable pixels; it
    // arrives at the next poll() through the same path as real input (automation, tests).
    void inject_pointer(PointerAction action, glm::vec2 pixel);
    void inject_back();
    // Queues a key's press and release as if typed, through SDL's own event queue.
    void inject_key(const KeyPress& press);
    // Presses (`down`) or lets go of a button of a virtual game controller, attached at the
    // first call: SDL's own controller events follow at the next poll() (automation, tests).
    // Press and release in separate frames. False, with the reason, where SDL has none.
    bool inject_pad(PadButton button, bool down, std::string* error = nullptr);
    // Waits up to `seconds` for an event to arrive (it stays queued for poll()).
    void wait_for_event(double seconds);

    GlRenderer& renderer() { return *renderer_; }
    // Finishes the frame the renderer drew and shows it. False when it was the frame already
    // on screen: nothing was drawn or swapped.
    bool present();

    glm::ivec2 drawable_size() const;  // pixels
    void set_fullscreen(bool fullscreen);
    bool fullscreen() const;
    // In front and not minimised. A window that never heard otherwise counts as in front.
    bool active() const { return focused_ && !minimized_; }
    bool minimized() const { return minimized_; }
    // Sleeps in the system, without waking, until an event is waiting (it stays queued for
    // poll()) or `timeout_ms` passed: for the background, where no frame is due.
    void rest_until_event(int timeout_ms) const;
    // What to restore at the next start: the size and place it has when neither full screen
    // nor maximised, and whether it is either.
    WindowPlacement placement() const;
    const std::string& gpu_name() const;
    // True on an OpenGL ES context.
    bool es() const { return es_; }

    // The last presented frame as RGBA8, rows top first; empty before the first frame.
    std::vector<uint8_t> read_pixels(int& width, int& height) const;
    // Saves the last presented frame as a PNG; false (with the reason) if it cannot.
    bool save_png(const std::string& path, std::string* error = nullptr) const;

  private:
    Window() = default;
    glm::vec2 to_pixels(glm::vec2 window_point) const;
    // poll()'s answers, by the kind of event.
    void on_window_event(const SDL_Event& e, WindowEvents& out);
    void on_key(const SDL_Event& e, Input& input, WindowEvents& out);
    void on_pad(const SDL_Event& e, Input& input);
    void on_pointer(const SDL_Event& e, Input& input);
    // After the events: the drawable's size as it is now, and what it tells the world.
    void follow_drawable(World& world, WindowEvents& out);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<GlRenderer> renderer_;
    // On a software renderer: frames that changed a little are shown in part (see present()).
    std::unique_ptr<PartPresent> part_present_;
    glm::ivec2 swapped_size_{0, 0};
    bool es_ = false;
    bool mouse_down_ = false;
    bool finger_active_ = false;
    long long finger_id_ = 0;
    glm::ivec2 last_drawable_{0, 0};
    bool focused_ = true;
    bool minimized_ = false;
    glm::ivec2 windowed_size_{0, 0};
    std::optional<glm::ivec2> windowed_position_;
    glm::ivec2 min_size_{0, 0};
    bool pads_ = false;               // the game controller subsystem is up
    std::map<int, void*> pads_open_;  // SDL_GameController by joystick instance id
    void* virtual_pad_ = nullptr;     // SDL_Joystick of inject_pad
    int virtual_pad_index_ = -1;
    glm::ivec2 stick_{0, 0};  // the left stick's last step direction, x and y
    void remember_windowed();
    // Without a window manager nothing holds the minimum size: a smaller window is grown back.
    void keep_min_size();
};

}  // namespace plat
