/*
 * Runs clips on scene objects as a state machine driven by triggers. An animator joins its world's
 * AnimationSystem when attached. Its update() either takes one transition, which enters the new
 * state and writes its first frame, or advances the current clip, writes the sampled tracks and
 * then fires the events it passed. Transitions hold state indices, so states must be added before
 * the transitions that name them.
 */
#include "platform/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/animation_system.h"
#include "platform/loop/world.h"
#include "platform/scene/object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace plat {
namespace {

// Maps progress 0..1 to eased progress; each curve starts at 0 and ends at 1. OutBack goes past 1
// on the way: at u = 0.5 it gives about 1.09, so the property overshoots its target by some 9% and
// then settles back.
float eased(Ease ease, float u) {
    u = std::clamp(u, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return u;
        case Ease::Smooth:
            return u * u * (3.0f - 2.0f * u);
        case Ease::Out:
            return 1.0f - (1.0f - u) * (1.0f - u) * (1.0f - u);
        case Ease::In:
            return u * u * u;
        case Ease::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1.0f;
            const float v = u - 1.0f;
            return 1.0f + c3 * v * v * v + c1 * v * v;
        }
    }
    return u;
}

glm::vec4 read(const AnimTrack& track) {
    Object& o = *track.target;
    switch (track.property) {
        case AnimProperty::AnchoredPosition:
            if (auto* rt = o.get<RectTransform>()) return glm::vec4(rt->anchored_position(), 0.0f);
            return glm::vec4(0.0f);
        case AnimProperty::LocalPosition:
            return glm::vec4(o.local_position(), 0.0f);
        case AnimProperty::LocalRotation: {
            const glm::quat q = o.local_rotation();
            return {q.x, q.y, q.z, q.w};
        }
        case AnimProperty::LocalScale:
            return glm::vec4(o.local_scale(), 0.0f);
        case AnimProperty::Alpha:
            // The CanvasGroup is tried before the Graphic here and in write() alike, so a
            // from_current track starts from the same alpha that it will change.
            if (auto* g = o.get<CanvasGroup>()) return glm::vec4(g->alpha);
            if (auto* g = o.get<Graphic>()) return glm::vec4(g->color.a);
            return glm::vec4(1.0f);
        case AnimProperty::Active:
            return glm::vec4(o.active_self() ? 1.0f : 0.0f);
    }
    return glm::vec4(0.0f);
}

void write(const AnimTrack& track, const glm::vec4& v) {
    Object& o = *track.target;
    switch (track.property) {
        case AnimProperty::AnchoredPosition:
            // Only x and y are animated; the current z is put back unchanged.
            if (auto* rt = o.get<RectTransform>())
                rt->set_anchored_position(glm::vec3(v.x, v.y, rt->anchored_position().z));
            break;
        case AnimProperty::LocalPosition:
            o.set_local_position(glm::vec3(v));
            break;
        case AnimProperty::LocalRotation:
            // Keys store x, y, z, w, but glm's constructor takes w first.
            o.set_local_rotation(glm::normalize(glm::quat(v.w, v.x, v.y, v.z)));
            break;
        case AnimProperty::LocalScale:
            o.set_local_scale(glm::vec3(v));
            break;
        case AnimProperty::Alpha:
            if (auto* g = o.get<CanvasGroup>())
                g->alpha = v.x;
            else if (auto* g = o.get<Graphic>())
                g->color.a = v.x;
            break;
        case AnimProperty::Active:
            o.set_active(v.x > 0.5f);
            break;
    }
}

// Gives the track's value at time t, holding the first key before the start and the last key after
// the end. A track without keys returns what the target has now; that test must come first, as
// front() and back() need a key.
glm::vec4 sample(const AnimTrack& track, float t) {
    const auto& keys = track.keys;
    if (keys.empty()) return read(track);
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Here t lies strictly between the first and last key, so the search stops at a valid i. With
    // keys at 0, 1 and 3 and t = 2, it stops at i = 2: a is the key at 1, b the key at 3, and the
    // progress before easing is 0.5.
    size_t i = 1;
    while (i < keys.size() && keys[i].time < t) ++i;
    const AnimKey& a = keys[i - 1];
    const AnimKey& b = keys[i];
    if (track.property == AnimProperty::Active) return a.value;
    const float span = b.time - a.time;
    const float u = eased(track.ease, span > 0.0f ? (t - a.time) / span : 1.0f);
    if (track.property == AnimProperty::LocalRotation) {
        const glm::quat qa(a.value.w, a.value.x, a.value.y, a.value.z);
        const glm::quat qb(b.value.w, b.value.x, b.value.y, b.value.z);
        const glm::quat q = glm::slerp(qa, qb, u);
        return {q.x, q.y, q.z, q.w};
    }
    return glm::mix(a.value, b.value, u);
}

float clip_length(const AnimClip& clip) {
    if (clip.duration > 0.0f) return clip.duration;
    float end = 0.0f;
    for (auto& tr : clip.tracks)
        if (!tr.keys.empty()) end = std::max(end, tr.keys.back().time);
    for (auto& e : clip.events) end = std::max(end, e.time);
    return end;
}

}  // namespace

void Animator::on_attach() {
    world().animation().add(this);
}

int Animator::index_of(const std::string& name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

// Sorting here lets sample() search the keys in order and makes events fire in order of time. The
// order of events with equal times is not defined, as std::sort is not stable.
void Animator::add_state(const std::string& name, AnimClip clip) {
    for (auto& tr : clip.tracks) {
        std::sort(tr.keys.begin(), tr.keys.end(),
                  [](const AnimKey& a, const AnimKey& b) { return a.time < b.time; });
    }
    std::sort(clip.events.begin(), clip.events.end(),
              [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
    states_.push_back({name, std::move(clip)});
}

// The clip is swapped without touching the playback time. A state in play goes on from the same
// time in the new clip, and one that has finished does not write the new clip until it is entered
// again.
void Animator::set_clip(const std::string& name, AnimClip clip) {
    const int i = index_of(name);
    if (i < 0) return;
    for (auto& tr : clip.tracks)
        std::sort(tr.keys.begin(), tr.keys.end(),
                  [](const AnimKey& a, const AnimKey& b) { return a.time < b.time; });
    std::sort(clip.events.begin(), clip.events.end(),
              [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
    states_[static_cast<size_t>(i)].clip = std::move(clip);
}

void Animator::add_transition(const std::string& from, const std::string& trigger,
                              const std::string& to, bool to_self) {
    transitions_.push_back({from.empty() ? -1 : index_of(from), trigger, index_of(to), to_self});
}

void Animator::set_trigger(const std::string& name) {
    // The newest ones only: a long session would otherwise keep every trigger it ever fired.
    if (fired_.size() >= 2 * kFiredKept)
        fired_.erase(fired_.begin(), fired_.begin() + static_cast<std::ptrdiff_t>(kFiredKept));
    fired_.push_back(name);
    // A trigger is held once however often it is set, so one transition consumes it completely.
    if (!trigger_set(name)) triggers_.push_back(name);
}

void Animator::reset_trigger(const std::string& name) {
    triggers_.erase(std::remove(triggers_.begin(), triggers_.end(), name), triggers_.end());
}

bool Animator::trigger_set(const std::string& name) const {
    return std::find(triggers_.begin(), triggers_.end(), name) != triggers_.end();
}

const std::string& Animator::state() const {
    static const std::string none;
    return current_ >= 0 ? states_[static_cast<size_t>(current_)].name : none;
}

void Animator::remap(const CloneMap& map) {
    for (auto& state : states_)
        for (auto& track : state.clip.tracks) track.target = map.map(track.target);
}

void Animator::play(const std::string& state) {
    const int i = index_of(state);
    if (i >= 0) enter(i);
}

void Animator::enter(int state) {
    current_ = state;
    state_time_ = 0.0f;
    finished_ = false;
    // Starting values must be read before apply() below writes the tracks; afterwards the property
    // would already hold the old first key. They are read afresh on each entry.
    for (auto& tr : states_[static_cast<size_t>(state)].clip.tracks)
        if (tr.from_current && tr.target && !tr.keys.empty()) tr.keys.front().value = read(tr);
    apply(0.0f, false);
    // Events at time 0 fire on entry.
    for (auto& e : states_[static_cast<size_t>(state)].clip.events)
        if (e.time <= 0.0f && e.call) e.call();
}

void Animator::apply(float t, bool final) {
    (void) final;
    for (auto& tr : states_[static_cast<size_t>(current_)].clip.tracks)
        if (tr.target) write(tr, sample(tr, t));
}

void Animator::update(float dt) {
    if (states_.empty()) return;
    // The first run enters the default state and carries on, so a trigger set before the first
    // frame can still switch state in this update.
    if (current_ < 0) enter(0);
    // One transition per update, as a state machine takes one edge per frame.
    for (auto& tr : transitions_) {
        if (tr.to < 0 || (tr.from >= 0 && tr.from != current_)) continue;
        if (!trigger_set(tr.trigger)) continue;
        // The trigger is left set here, not consumed, so it can still drive a transition once
        // another state is current.
        if (tr.to == current_ && !tr.to_self) continue;
        reset_trigger(tr.trigger);
        enter(tr.to);
        return;
    }
    // Tested after the transitions, so that a finished state can still be left.
    if (finished_) return;
    State& s = states_[static_cast<size_t>(current_)];
    const float length = clip_length(s.clip);
    const float before = state_time_;
    float after = before + dt;
    if (s.clip.loop && length > 0.0f) {
        // Events of every pass the frame covers, then wrap.
        for (auto& e : s.clip.events)
            if (e.time > before && e.time <= after && e.call) e.call();
        if (after >= length) {
            // With a length of 1.0, moving 0.3 on from 0.9 gives 1.2, which wraps to 0.2. The
            // events up to 0.2 then fire, including those at time 0, which the loop above cannot
            // match because it wants times after `before`.
            after = std::fmod(after, length);
            for (auto& e : s.clip.events)
                if (e.time <= after && e.call) e.call();
        }
        state_time_ = after;
        apply(state_time_, false);
        return;
    }
    // Clamping to the length makes the last write land exactly on the final values, however long
    // the frame was.
    state_time_ = std::min(after, length);
    apply(state_time_, state_time_ >= length);
    // The range leaves out `before` and includes the new time, so neighbouring frames do not fire
    // an event twice, and events at time 0 are not repeated after enter() fired them.
    for (auto& e : s.clip.events)
        if (e.time > before && e.time <= state_time_ && e.call) e.call();
    // The time is read again after the events: one that called play() has set it back to 0, and
    // the newly entered state must not be marked finished by the old clip's length.
    if (state_time_ >= length) finished_ = true;
}

void AnimationSystem::update(double dt, double real_dt) {
    (void)world_;
    // Counting by index stays valid if an event attaches a new animator, which may reallocate the
    // vector during the loop.
    for (size_t i = 0; i < animators_.size(); ++i) {
        Animator* a = animators_[i];
        if (a->active_and_enabled()) a->update(static_cast<float>(a->unscaled_time ? real_dt : dt));
    }
}

}  // namespace plat
