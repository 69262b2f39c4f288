#pragma once
// Animator: a state machine of clips switched by named triggers.
//
// A trigger stays set until a transition consumes it or reset_trigger() clears it. Each frame
// the animator takes the first transition, from its current state or from any state, whose
// trigger is set, consumes that trigger and enters the target state. A state plays its clip:
// tracks tween properties of target objects (anchored position, local position, rotation,
// scale, alpha, shown/hidden) and events call operations at a time of the clip. A clip that
// has finished holds its last values and stops writing, so code may change those properties.

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "platform/animation/curve.h"
#include "platform/scene/component.h"

namespace plat {

class Object;

enum class AnimProperty {
    AnchoredPosition,  // RectTransform anchored position (x, y)
    LocalPosition,     // object's local position (x, y, z)
    LocalRotation,     // object's local rotation, keys hold quaternions (x, y, z, w)
    LocalScale,        // object's local scale (x, y, z)
    Alpha,             // CanvasGroup alpha if the object has one, else its Graphic's colour alpha
    Active,            // shown when the key's x > 0.5; steps, never tweens
};

enum class Ease { Linear, Smooth, Out, In, OutBack };

struct AnimKey {
    float time = 0.0f;
    glm::vec4 value{0.0f};
};

struct AnimTrack {
    Object* target = nullptr;
    AnimProperty property = AnimProperty::AnchoredPosition;
    std::vector<AnimKey> keys;  // sorted by time
    Ease ease = Ease::Smooth;   // between each pair of keys
    // The first key's value is taken from the target when the state is entered, so the tween
    // starts wherever the property is (a camera move from any view, a slide from mid-way).
    bool from_current = false;
};

struct AnimEvent {
    float time = 0.0f;
    std::function<void()> call;
};

struct AnimClip {
    float duration = 0.0f;  // seconds; the longest key time when 0
    bool loop = false;
    std::vector<AnimTrack> tracks;
    std::vector<AnimEvent> events;
};

class Animator : public Cloneable<Animator> {
  public:
    // States by name; the first added is the default, entered when the animator first runs.
    void add_state(const std::string& name, AnimClip clip);
    // Gives an existing state a new clip (a view fitted again to a new screen); the state's
    // transitions stay. A state of another name is left alone.
    void set_clip(const std::string& name, AnimClip clip);
    // `from` empty means from any state; `to_self` lets a state re-enter itself.
    void add_transition(const std::string& from, const std::string& trigger, const std::string& to,
                        bool to_self = false);

    void set_trigger(const std::string& name);
    void reset_trigger(const std::string& name);
    bool trigger_set(const std::string& name) const;
    // Triggers fired lately (set_trigger calls), oldest first, for tests and automation: at
    // least the last kFiredKept, at most twice as many.
    static constexpr size_t kFiredKept = 64;
    const std::vector<std::string>& fired() const { return fired_; }

    const std::string& state() const;
    float state_time() const { return state_time_; }
    // Plays on real (unscaled) time instead of game time.
    bool unscaled_time = false;

    // Advances by dt seconds: transitions, then tracks, then events.
    void update(float dt);
    // Jumps to a state at once, without a trigger (scene set-up).
    void play(const std::string& state);
    // A copy of a template animates the copy's objects; its events still call what the
    // template's call.
    void remap(const CloneMap& map) override;

  protected:
    void on_attach() override;

  private:
    struct State {
        std::string name;
        AnimClip clip;
    };
    struct Transition {
        int from;  // -1: any state
        std::string trigger;
        int to;
        bool to_self;
    };
    int index_of(const std::string& name) const;
    void enter(int state);
    void apply(float t, bool final);

    std::vector<State> states_;
    std::vector<Transition> transitions_;
    std::vector<std::string> triggers_;
    std::vector<std::string> fired_;
    int current_ = -1;
    float state_time_ = 0.0f;
    bool finished_ = false;
};

}  // namespace plat
