#pragma once
// Input: the primary pointer, the back key and the keyboard, as seen by one frame.
// Front ends (SDL, automation scripts) push events; the world turns them into frame state.
// Escape is the back key: pressing it counts as both.

#include <glm/vec2.hpp>
#include <vector>

#include "platform/input/keys.h"

namespace plat {

enum class PointerAction { Down, Move, Up };

struct PointerEvent {
    PointerAction action;
    glm::vec2 position;  // pixels, origin at the top left of the screen
};

class Input {
  public:
    // Feeding, from any front end; takes effect at the next frame.
    void push_pointer(PointerAction action, glm::vec2 position) {
        queue_.push_back({action, position});
    }
    void press_back() { back_queued_ = true; }
    void push_key(const KeyPress& press) {
        keys_queued_.push_back(press);
        if (press.key == Key::Escape && !press.repeat) back_queued_ = true;
    }

    // This frame's state.
    bool pointer_down() const { return down_; }  // went down this frame
    bool pointer_held() const { return held_; }  // is down (includes the frame it went down)
    bool pointer_up() const { return up_; }      // was released this frame
    // A mouse moves over the screen without a button held: the pointer shows where a click
    // would land (hover). Not after a press until the pointer moves again, never for a finger
    // or a script's taps.
    bool hovering() const { return hovering_ && !held_; }
    glm::vec2 pointer_position() const { return position_; }
    bool back_pressed() const { return back_; }
    // The interface used this frame's Escape for itself: it is no back key.
    void take_back() { back_ = false; }
    // Keys that went down this frame, in order; valid until the next frame.
    const std::vector<KeyPress>& keys() const { return keys_; }
    // Whether `key` went down this frame (a held key's repeats not counted).
    bool key_pressed(Key key) const {
        for (const KeyPress& k : keys_)
            if (k.key == key && !k.repeat) return true;
        return false;
    }

    // Called by the world at the start of every frame.
    void begin_frame() {
        down_ = up_ = false;
        for (const auto& e : queue_) {
            position_ = e.position;
            if (e.action == PointerAction::Down) {
                down_ = true;
                pressed_ = true;
                hovering_ = false;
            } else if (e.action == PointerAction::Move && !pressed_) {
                hovering_ = true;
            } else if (e.action == PointerAction::Up && pressed_) {
                up_ = true;
                pressed_ = false;
            }
        }
        queue_.clear();
        held_ = pressed_ || down_;
        back_ = back_queued_;
        back_queued_ = false;
        keys_.swap(keys_queued_);
        keys_queued_.clear();
    }

  private:
    std::vector<PointerEvent> queue_;
    std::vector<KeyPress> keys_queued_, keys_;
    bool back_queued_ = false;
    bool pressed_ = false;
    bool hovering_ = false;
    bool down_ = false, held_ = false, up_ = false, back_ = false;
    glm::vec2 position_{0.0f};
};

}  // namespace plat
