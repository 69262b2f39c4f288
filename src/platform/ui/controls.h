#pragma once
// Interactive controls: buttons, sliders and scroll views. The event system drives them from the
// pointer; each reacts to the topmost graphic hit on its own object or below it.

#include <functional>
#include <glm/glm.hpp>

#include "platform/scene/component.h"

namespace plat {

class RectTransform;
class Graphic;
class Label;

class Button : public Cloneable<Button> {
  public:
    std::function<void()> on_click;
    bool interactable = true;
    // Whether a press would do anything now (a screen's button whose operation the game's
    // present state refuses does nothing); none: whenever it is interactable. The keyboard's
    // focus and the pointer's hover pass over a button that cannot act.
    std::function<bool()> acts_now;
    bool can_act() const { return interactable && (!acts_now || acts_now()); }
    // Tint of the object's graphic while pressed (multiplied at draw time).
    glm::vec4 pressed_tint{0.8f, 0.8f, 0.8f, 1.0f};
    bool pressed() const { return pressed_; }
    void click() {
        if (interactable && on_click) on_click();
    }

  private:
    friend class EventSystem;
    bool pressed_ = false;
};

class Slider : public Cloneable<Slider> {
  public:
    float min_value = 0.0f;
    float max_value = 1.0f;
    // Share of the range one keyboard step moves.
    static constexpr float kStepShare = 0.1f;
    // The fill bar (its width follows the value) and the handle (placed at the value); optional.
    RectTransform* fill = nullptr;
    RectTransform* handle = nullptr;
    // Optional: shows the value as a whole percentage of the range ("80%").
    Label* percent_label = nullptr;
    // Every change of the value, during a drag too.
    std::function<void(float)> on_value_changed;
    // The end of one move: the pointer let go, or one keyboard step was made.
    std::function<void()> on_end_drag;

    float value() const { return value_; }
    // Sets the value (clamped) and calls on_value_changed when it changed and notify is set.
    void set_value(float v, bool notify = true);
    // Ends a move (calls on_end_drag).
    void end_drag() {
        if (on_end_drag) on_end_drag();
    }
    // One keyboard step up (+1) or down (-1), a whole move: the change, then its end.
    void step(int direction);
    void remap(const CloneMap& map) override;

  private:
    float value_ = 1.0f;
};

class ScrollView : public Cloneable<ScrollView> {
  public:
    RectTransform* content = nullptr;  // moved by dragging and inertia
    bool horizontal = true;
    bool vertical = false;
    bool inertia = true;
    float deceleration_rate = 0.135f;  // velocity kept per second
    std::function<void()> on_begin_drag;
    std::function<void()> on_end_drag;

    // Canvas units per second.
    glm::vec2 velocity() const { return velocity_; }
    void set_velocity(glm::vec2 v) { velocity_ = v; }
    bool dragging() const { return dragging_; }
    void remap(const CloneMap& map) override;

  protected:
    void on_attach() override;
    // Switched off or hidden, a view stops coasting: switched on again, it starts at rest.
    void on_unlive() override { velocity_ = glm::vec2(0.0f); }

  private:
    friend class EventSystem;
    glm::vec2 velocity_{0.0f};
    bool dragging_ = false;
};

}  // namespace plat
