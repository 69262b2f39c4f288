#pragma once
// EventSystem: the pointer as the interface sees it. One per world.
//
// On press it hit-tests the shown graphics, topmost first, and gives the press to the nearest
// button, slider or scroll view at or above the graphic hit. A button clicks when released over
// itself; a slider follows the pointer and ends its move on release; a scroll view starts dragging
// once the pointer moved a few pixels, then coasts on its velocity. A press on a button inside a
// scroll view that moves that far becomes a drag of the view, and the button does not click.
//
// The keyboard moves a focus over the buttons and sliders a player can reach at that moment
// (shown, interactable, and not covered where a tap would land): Tab and Shift+Tab step through
// them in reading order, the arrow keys move to the nearest one in that direction, and Enter
// presses the focused button. On a slider, Left and Right step its value instead (a tenth of
// its range each) and Up and Down move on. The focus is shown from the first of those keys
// until the pointer is pressed.
//
// Where the game uses the arrows and Enter for a cursor of its own (the betting layout), it
// asks for the focus to come up by Tab alone: the arrows and Enter are then left to the game
// until Tab brings the focus up, and Escape puts it away again (that Escape is no back key).

#include <functional>
#include <glm/glm.hpp>
#include <vector>

namespace plat {

class World;
class Object;
class Graphic;
class Canvas;
class ScrollView;
class Slider;
class Button;

class EventSystem {
  public:
    explicit EventSystem(World& world) : world_(world) {}
    // Once per frame, after input.
    void process();
    // Once per frame, after the animators: scroll inertia (real time).
    void late_update(double real_dt);

    // The topmost shown graphic that takes hits at a screen pixel, or null.
    Graphic* hit_test(glm::vec2 pixel) const;
    // Every shown graphic in draw order (back to front), canvases by sort order.
    std::vector<Graphic*> draw_list() const;
    // Centre of an interface element in screen pixels (for automation taps).
    static bool screen_point_of(const Object& o, glm::vec2& out);
    // The screen rectangle an interface element covers as it is drawn now (turned and scaled
    // with its parents): x, y of its top left corner, width, height, in pixels from the top
    // left of the screen. False for an object that is not an interface element.
    static bool screen_rect_of(const Object& o, glm::vec4& out);
    // Whether the element shows: shown in the hierarchy of a shown canvas, not faded out.
    static bool showing(const Object& o);
    // Whether the element is part of what a scroll view scrolls (its content or below).
    static bool in_scrolled_content(const Object& o);
    // Scroll views register themselves, so inertia needs no search of the scene each frame.
    void add(ScrollView* view) { scroll_views_.push_back(view); }

    // Whether a player could press the button now: shown, interactable, its centre on the
    // screen and not covered there by another control.
    bool reachable(const Button& button) const;
    // Every reachable button, in reading order (top to bottom, left to right on screen).
    std::vector<Button*> reachable_buttons() const;
    // Whether a player could reach the button or slider on `o` now (as `reachable`).
    bool reachable_control(const Object& o) const;
    // Every reachable button and slider (their objects), in reading order.
    std::vector<Object*> reachable_controls() const;
    // The object of the button or slider the focus is on while shown and reachable; else null.
    Object* focused_control() const;
    // The button the keyboard focus is on while it is shown and still reachable; else null.
    Button* focused() const;
    // Hides the focus; the next focus key starts from the first button.
    void clear_focus() { focused_ = nullptr, focus_shown_ = false; }
    // Whether the focus is shown now.
    bool focus_shown() const { return focus_shown_; }
    // Asked at each frame's keys: whether only Tab brings the focus up (and Escape puts it
    // away) now; see above. None: never.
    void set_focus_by_tab_only(std::function<bool()> now) { tab_only_ = std::move(now); }
    // Whether the interface used the key at this index of this frame's keys.
    bool key_taken(size_t index) const { return index < taken_.size() && taken_[index]; }

    // The present touch, from the frame it went down to the frame it was released, as the
    // interface met it at the press (before any button acted on it): whether it landed on an
    // interface graphic, and whether a control (button, slider, scroll view) took it. The
    // scene behind the interface reads these, not the screen as a click has left it, so a
    // press and release inside one frame act once.
    bool touch_on_interface() const { return touch_on_interface_; }
    bool touch_taken() const { return touch_taken_; }
    // The button a hovering mouse is over, when that button could act now; else null.
    Object* hovered() const { return hovered_; }

  private:
    void press(Object* hit);
    // Moves a pressed slider to the value under the pointer.
    void follow(Slider& slider, glm::vec2 pixel);
    void keyboard_focus();
    void move_focus(glm::vec2 direction);

    World& world_;
    Object* pressed_ = nullptr;  // object holding the pressed control
    Object* handoff_ = nullptr;  // scroll view that takes over a drag off the pressed button
    glm::vec2 press_pixel_{0.0f};
    glm::vec2 last_pixel_{0.0f};
    std::vector<ScrollView*> scroll_views_;
    Object* focused_ = nullptr;  // object holding the focused button or slider
    bool focus_shown_ = false;
    Object* hovered_ = nullptr;
    bool touch_on_interface_ = false;
    bool touch_taken_ = false;
    std::function<bool()> tab_only_;
    std::vector<bool> taken_;  // per key of this frame
};

}  // namespace plat
