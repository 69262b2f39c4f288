/*
 * Turns pointer and keyboard input into actions on buttons, sliders and scroll views. Everything
 * rests on one list of visible graphics in drawing order: hit testing reads it from the front, and
 * a control is open to the keyboard only if a hit at its own centre leads back to it. The process
 * step handles keys first, then hover, then the press, drag and release of one pointer, whose
 * target stays in pressed_ from press to release. The late update then lets released scroll views
 * coast on the velocity the drag left behind.
 */
#include "platform/ui/event_system.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/loop/world.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace plat {
namespace {

// A press turns into a drag of a scroll view once the pointer moved this far (pixels).
constexpr float kDragThreshold = 10.0f;

// One group at or above the object is enough to block it, whatever the groups further up say. A
// fully transparent group blocks as well, so a faded-out panel takes no presses.
bool blocked(const Object& o) {
    for (const Object* p = &o; p; p = p->parent())
        if (auto* g = p->get<CanvasGroup>())
            if (!g->blocks_raycasts || g->alpha <= 0.0f) return true;
    return false;
}

// Skips controls that are inactive or disabled and keeps climbing, so a press can reach an enabled
// one further up.
template <class T>
T* control_above(Object* o) {
    for (; o; o = o->parent())
        if (auto* c = o->get<T>(); c && c->active_and_enabled()) return c;
    return nullptr;
}

// Adds a parent before its children and siblings in order, so later entries lie on top; hit_test
// depends on this order. An inactive object drops its whole subtree.
void collect(Object& o, std::vector<Graphic*>& out) {
    if (!o.active_in_hierarchy()) return;
    for (auto& c : o.components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled()) out.push_back(g);
    for (auto* child : o.children()) collect(*child, out);
}

// The nearest button or slider at or above `o`: what a press there would act on.
Object* focusable_above(Object* o) {
    for (; o; o = o->parent()) {
        if (auto* b = o->get<Button>(); b && b->active_and_enabled()) return o;
        if (auto* s = o->get<Slider>(); s && s->active_and_enabled()) return o;
    }
    return nullptr;
}

// Whether a scroll view above `o` clips the canvas point away: the part of a list scrolled out
// of its view is not drawn, so it takes no touch either.
bool clipped_away(const Object& o, glm::vec2 canvas_point) {
    for (const Object* p = o.parent(); p; p = p->parent())
        if (auto* sv = p->get<ScrollView>(); sv && sv->enabled())
            if (auto* rt = p->get<RectTransform>(); rt && !rt->contains(canvas_point)) return true;
    return false;
}

}  // namespace

bool EventSystem::reachable(const Button& b) const {
    return b.can_act() && reachable_control(b.object());
}

// When an object has both a button and a slider, the button alone decides, so a button that cannot
// act makes the object unreachable even if its slider is enabled.
bool EventSystem::reachable_control(const Object& o) const {
    auto* b = o.get<Button>();
    auto* s = o.get<Slider>();
    const bool live =
        (b && b->active_and_enabled() && b->can_act()) || (!b && s && s->active_and_enabled());
    if (!live || blocked(o)) return false;
    glm::vec2 p;
    if (!screen_point_of(o, p)) return false;
    const glm::ivec2 screen = world_.screen_size();
    if (p.x < 0 || p.y < 0 || p.x >= screen.x || p.y >= screen.y) return false;
    // Testing the centre leaves out a control that is covered there by something else, such as a
    // dialog, or scrolled out of its view. A graphic below the control, such as its label, still
    // counts as the control.
    Graphic* g = hit_test(p);
    return g && focusable_above(&g->object()) == &o;
}

std::vector<Object*> EventSystem::reachable_controls() const {
    struct Entry {
        Object* control;
        glm::vec2 centre;
    };
    std::vector<Entry> found;
    for (Graphic* g : draw_list()) {
        Object* o = focusable_above(&g->object());
        // A control with several graphics, say a background and a label, turns up once for each of
        // them but is listed once.
        if (!o || std::any_of(found.begin(), found.end(), [o](auto& e) { return e.control == o; }))
            continue;
        glm::vec2 c;
        if (reachable_control(*o) && screen_point_of(*o, c)) found.push_back({o, c});
    }
    // Rows a fortieth of the screen high, so controls side by side read left to right.
    const float row = std::max(1.0f, static_cast<float>(world_.screen_size().y) / 40.0f);
    // Comparing row numbers keeps the order consistent, which a tolerance between pairs would not.
    // On a screen 1080 high a row is 27 pixels, so centres at y 100 and 107 both fall in row 3 and
    // are ordered by x.
    std::stable_sort(found.begin(), found.end(), [row](const Entry& a, const Entry& b) {
        const float ra = std::floor(a.centre.y / row), rb = std::floor(b.centre.y / row);
        return ra != rb ? ra < rb : a.centre.x < b.centre.x;
    });
    std::vector<Object*> out;
    for (auto& e : found) out.push_back(e.control);
    return out;
}

std::vector<Button*> EventSystem::reachable_buttons() const {
    std::vector<Button*> out;
    for (Object* o : reachable_controls())
        if (auto* b = o->get<Button>()) out.push_back(b);
    return out;
}

// The remembered control is checked again at each call, so a focus that becomes covered or
// disabled reads as null without being forgotten, and shows again once it is reachable.
Object* EventSystem::focused_control() const {
    if (!focus_shown_ || !focused_) return nullptr;
    return reachable_control(*focused_) ? focused_ : nullptr;
}

Button* EventSystem::focused() const {
    Object* o = focused_control();
    return o ? o->get<Button>() : nullptr;
}

// The direction is in screen pixels with y down, so up is (0, -1). With no usable focus the first
// control in reading order takes it; with nothing further that way the focus stays put.
void EventSystem::move_focus(glm::vec2 direction) {
    const auto controls = reachable_controls();
    if (controls.empty()) return;
    Object* current = focused_control();
    glm::vec2 from;
    if (!current || !screen_point_of(*current, from)) {
        focused_ = controls.front();
        return;
    }
    // The nearest control that way; one far to the side counts as farther.
    Object* best = nullptr;
    float best_score = 0.0f;
    for (Object* o : controls) {
        glm::vec2 c;
        if (o == current || !screen_point_of(*o, c)) continue;
        const glm::vec2 d = c - from;
        const float along = glm::dot(d, direction);
        // Drops controls that lie behind or level with the current one, which would otherwise win
        // with a small or negative score.
        if (along < 1.0f) continue;
        // Sideways distance counts double. Moving right, a control at (100, 0) scores 100 and one
        // at (60, 30) scores 60 + 2 * 30 = 120, so the first wins although the second is nearer.
        const float score = along + 2.0f * std::abs(d.x * direction.y - d.y * direction.x);
        if (!best || score < best_score) best = o, best_score = score;
    }
    if (best) focused_ = best;
}

void EventSystem::keyboard_focus() {
    const std::vector<KeyPress>& keys = world_.input().keys();
    // Holds one flag per key press, in the same order as keys, set for the presses that the
    // interface uses itself.
    taken_.assign(keys.size(), false);
    const bool tab_only = tab_only_ && tab_only_();
    for (size_t i = 0; i < keys.size(); ++i) {
        const KeyPress& k = keys[i];
        // Arrows and Enter are the game's until Tab brings the focus up.
        const bool game_keys = tab_only && !focus_shown_;
        switch (k.key) {
            case Key::Escape:
                // Outside this case Escape is left unmarked, and a held Escape does not close the
                // focus through its repeats.
                if (tab_only && focus_shown_ && !k.repeat) {
                    clear_focus();
                    world_.input().take_back();
                    taken_[i] = true;
                }
                break;
            case Key::Tab: {
                taken_[i] = true;
                const auto controls = reachable_controls();
                if (controls.empty()) break;
                Object* current = focused_control();
                auto it = std::find(controls.begin(), controls.end(), current);
                const size_t n = controls.size();
                size_t next = 0;
                if (it != controls.end()) {
                    const size_t at = static_cast<size_t>(it - controls.begin());
                    // Adding n before subtracting keeps the unsigned index from wrapping below
                    // zero: with 3 controls, Shift+Tab at 0 gives (0 + 3 - 1) % 3 = 2, the last
                    // one.
                    next = k.shift ? (at + n - 1) % n : (at + 1) % n;
                } else if (k.shift) {
                    next = n - 1;
                }
                focused_ = controls[next];
                focus_shown_ = true;
                break;
            }
            case Key::Left:
            case Key::Right:
            case Key::Up:
            case Key::Down: {
                if (game_keys) break;
                taken_[i] = true;
                // On a slider, left and right move its value; up and down leave it.
                Object* current = focused_control();
                Slider* slider = current ? current->get<Slider>() : nullptr;
                if (slider && (k.key == Key::Left || k.key == Key::Right)) {
                    slider->step(k.key == Key::Right ? 1 : -1);
                    break;
                }
                const glm::vec2 dir = k.key == Key::Left    ? glm::vec2(-1, 0)
                                      : k.key == Key::Right ? glm::vec2(1, 0)
                                      : k.key == Key::Up    ? glm::vec2(0, -1)
                                                            : glm::vec2(0, 1);
                // move_focus leaves focused_ alone when no control is reachable, so without this a
                // hidden old focus would come back once focus_shown_ is set below.
                if (!focus_shown_) focused_ = nullptr;
                move_focus(dir);
                focus_shown_ = true;
                break;
            }
            case Key::Return:
                if (game_keys) break;
                taken_[i] = true;
                // Repeats of a held Enter are taken but do not click again.
                if (k.repeat) break;
                if (Button* b = focused()) b->click();
                break;
            default:
                break;
        }
    }
}

// The result runs from back to front. The stable sort keeps canvases of equal sort_order in scene
// order, so overlapping ones do not swap places between calls.
std::vector<Graphic*> EventSystem::draw_list() const {
    std::vector<Canvas*> canvases;
    for (auto& o : world_.scene().objects())
        if (auto* c = o->get<Canvas>(); c && c->active_and_enabled()) canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](Canvas* a, Canvas* b) { return a->sort_order < b->sort_order; });
    std::vector<Graphic*> out;
    for (Canvas* c : canvases) collect(c->object(), out);
    return out;
}

Graphic* EventSystem::hit_test(glm::vec2 pixel) const {
    const auto list = draw_list();
    // Walks from the topmost graphic down. Graphics that are blocked, clipped or not raycast
    // targets are passed over, so the pointer reaches whatever lies beneath them.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        Graphic* g = *it;
        if (!g->raycast_target || blocked(g->object())) continue;
        auto* rt = g->object().get<RectTransform>();
        Canvas* canvas = rt ? rt->canvas() : nullptr;
        if (!canvas) continue;
        const glm::vec2 at = canvas->from_screen(pixel, world_.screen_size());
        if (rt->contains(at) && !clipped_away(g->object(), at)) return g;
    }
    return nullptr;
}

bool EventSystem::screen_point_of(const Object& o, glm::vec2& out) {
    auto* rt = o.get<RectTransform>();
    Canvas* canvas = rt ? rt->canvas() : nullptr;
    if (!canvas) return false;
    const auto c = rt->corners();
    // The midpoint of two opposite corners is the centre of the rectangle, wherever its pivot
    // lies.
    out = canvas->to_screen((c[0] + c[2]) * 0.5f, o.world().screen_size());
    return true;
}

bool EventSystem::screen_rect_of(const Object& o, glm::vec4& out) {
    auto* rt = o.get<RectTransform>();
    Canvas* canvas = rt ? rt->canvas() : nullptr;
    if (!canvas) return false;
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    // Takes the extremes over the corners because to_screen flips y, which makes the lowest canvas
    // corner the largest pixel y. The result is left, top, width and height.
    for (const glm::vec2& c : rt->corners()) {
        const glm::vec2 p = canvas->to_screen(c, o.world().screen_size());
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    out = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    return true;
}

// Unlike blocked, this ignores blocks_raycasts: a group that lets presses through is still seen.
bool EventSystem::showing(const Object& o) {
    if (!o.active_in_hierarchy()) return false;
    auto* rt = o.get<RectTransform>();
    Canvas* canvas = rt ? rt->canvas() : nullptr;
    if (!canvas || !canvas->active_and_enabled()) return false;
    for (const Object* p = &o; p; p = p->parent())
        if (auto* g = p->get<CanvasGroup>(); g && g->alpha <= 0.0f) return false;
    return true;
}

bool EventSystem::in_scrolled_content(const Object& o) {
    for (const Object* p = &o; p; p = p->parent()) {
        const Object* up = p->parent();
        // Compares against the content object itself, so other children of the view, such as a
        // fixed frame, do not count as scrolled.
        if (auto* sv = up ? up->get<ScrollView>() : nullptr;
            sv && sv->content && &sv->content->object() == p)
            return true;
    }
    return false;
}

// The nearest control at or above the graphic hit takes the press, so a list inside a panel
// that closes on a tap still scrolls. A scroll view above a pressed button is kept for a drag.
void EventSystem::press(Object* hit) {
    for (Object* o = hit; o; o = o->parent()) {
        if (auto* b = o->get<Button>(); b && b->active_and_enabled()) {
            ScrollView* sv = control_above<ScrollView>(o->parent());
            // A button that is not interactable still ends the search, so the press never falls
            // through to a button or slider behind it; only a scroll view above may take it.
            if (b->interactable) {
                pressed_ = o;
                b->pressed_ = true;
                handoff_ = sv ? &sv->object() : nullptr;
            } else if (sv) {
                pressed_ = &sv->object();
                // Pressing a coasting list stops it under the finger.
                sv->velocity_ = glm::vec2(0.0f);
            }
            return;
        }
        if (auto* s = o->get<Slider>(); s && s->active_and_enabled()) {
            pressed_ = o;
            return;
        }
        if (auto* sv = o->get<ScrollView>(); sv && sv->active_and_enabled()) {
            pressed_ = o;
            sv->velocity_ = glm::vec2(0.0f);
            return;
        }
    }
}

void EventSystem::follow(Slider& slider, glm::vec2 pixel) {
    auto* rt = slider.object().get<RectTransform>();
    Canvas* c = rt ? rt->canvas() : nullptr;
    if (!c) return;
    const float x = rt->to_local(c->from_screen(pixel, world_.screen_size())).x;
    // The position across the slider's width becomes a share of the range: 50 units into a width
    // of 200 gives 0.25. Past either end it stays at 0 or 1, and a zero width gives 0.
    const float u = rt->size.x > 0 ? std::clamp(x / rt->size.x, 0.0f, 1.0f) : 0.0f;
    slider.set_value(slider.min_value + u * (slider.max_value - slider.min_value));
}

void EventSystem::process() {
    Input& in = world_.input();
    const glm::vec2 pixel = in.pointer_position();
    if (!in.keys().empty())
        keyboard_focus();
    else
        taken_.clear();
    hovered_ = nullptr;
    if (in.hovering())
        if (Graphic* g = hit_test(pixel))
            if (Object* o = focusable_above(&g->object()))
                if (auto* b = o->get<Button>(); b && b->can_act() && !blocked(*o)) hovered_ = o;
    if (in.pointer_down()) {
        // A pointer press hides the keyboard focus, but focused_ is kept, so a later Tab continues
        // from that control if it is still reachable.
        focus_shown_ = false;
        pressed_ = handoff_ = nullptr;
        Graphic* g = hit_test(pixel);
        if (g) press(&g->object());
        // These two differ on a plain panel: the touch is on the interface, yet no control has
        // taken it.
        touch_on_interface_ = g != nullptr;
        touch_taken_ = pressed_ != nullptr;
        press_pixel_ = last_pixel_ = pixel;
    }
    if (!pressed_) return;
    // The frame of the release skips this block, so its last movement does not scroll a list; a
    // slider is still moved in the release step below.
    if (in.pointer_held() && !in.pointer_up()) {
        // The finger moved off a button in a scroll view: the player is scrolling the list.
        if (handoff_ && glm::length(pixel - press_pixel_) >= kDragThreshold) {
            auto* sv = handoff_->get<ScrollView>();
            if (sv && sv->active_and_enabled() && sv->content) {
                if (auto* b = pressed_->get<Button>()) b->pressed_ = false;
                pressed_ = handoff_;
                sv->velocity_ = glm::vec2(0.0f);
            }
            // Cleared even when the view could not take over, so the handoff is tried once per
            // press and the button otherwise stays pressed.
            handoff_ = nullptr;
        }
        if (auto* s = pressed_->get<Slider>(); s && s->active_and_enabled()) follow(*s, pixel);
        if (auto* sv = pressed_->get<ScrollView>(); sv && sv->active_and_enabled() && sv->content) {
            // Distance is measured from the press, so a press just handed over from a button is
            // already past the threshold and starts dragging in this same frame.
            if (!sv->dragging_ && glm::length(pixel - press_pixel_) >= kDragThreshold) {
                sv->dragging_ = true;
                if (sv->on_begin_drag) sv->on_begin_drag();
            }
            if (sv->dragging_) {
                Canvas* c = sv->content->canvas();
                const float scale = c ? c->scale_factor(world_.screen_size()) : 1.0f;
                // Pixels become canvas units and y turns upward: at scale 2, a finger moving 10
                // pixels down gives a delta of (0, -5).
                glm::vec2 delta = (pixel - last_pixel_) / scale;
                delta.y = -delta.y;
                if (!sv->horizontal) delta.x = 0;
                if (!sv->vertical) delta.y = 0;
                sv->content->set_anchored_position(glm::vec2(sv->content->anchored_position()) +
                                                   delta);
                // The floor of one millisecond keeps a frame with no measured time from dividing
                // by zero.
                const double dt = std::max(world_.time().real_delta_time(), 1e-3);
                // Averages the old velocity with this frame's to smooth out jitter: from 100, a
                // move of 8 units in 0.016 s (500 per second) gives 300. Holding still halves it
                // each frame, so a list held before release hardly coasts.
                sv->velocity_ = glm::mix(sv->velocity_, delta / static_cast<float>(dt), 0.5f);
            }
        }
        // Updated below the threshold as well, so the list moves by the latest frame's movement
        // when a drag starts instead of jumping the whole 10 pixels.
        last_pixel_ = pixel;
    }
    if (in.pointer_up()) {
        Object* released = pressed_;
        // Cleared before click and the drag callbacks run, so the press is already over whatever
        // they do.
        pressed_ = nullptr;
        if (auto* b = released->get<Button>()) {
            b->pressed_ = false;
            Graphic* g = hit_test(pixel);
            // The click counts only if the topmost graphic under the release belongs to the same
            // button, so sliding off it before letting go cancels the press.
            if (g && control_above<Button>(&g->object()) == b && b->active_and_enabled())
                b->click();
        }
        // A press and release within one frame still moves the slider to where it was.
        if (auto* s = released->get<Slider>(); s && s->active_and_enabled()) {
            follow(*s, pixel);
            s->end_drag();
        }
        if (auto* sv = released->get<ScrollView>(); sv && sv->dragging_) {
            sv->dragging_ = false;
            // With inertia on, the velocity is kept and late_update carries the list on from here.
            if (!sv->inertia) sv->velocity_ = glm::vec2(0.0f);
            if (sv->on_end_drag) sv->on_end_drag();
        }
    }
}

// Views being dragged are left out, since process moves their content itself.
void EventSystem::late_update(double real_dt) {
    for (ScrollView* sv : scroll_views_) {
        if (!sv->active_and_enabled() || sv->dragging_ || !sv->content || !sv->inertia) continue;
        // Decay alone never reaches zero, so below one unit per second the view is brought to
        // rest.
        if (glm::length(sv->velocity_) < 1.0f) {
            sv->velocity_ = glm::vec2(0.0f);
            continue;
        }
        sv->content->set_anchored_position(glm::vec2(sv->content->anchored_position()) +
                                           sv->velocity_ * static_cast<float>(real_dt));
        // The power of elapsed time makes the slowdown independent of frame rate: at a rate of
        // 0.135, a velocity of 1000 falls to 135 after one second, however many frames that took.
        sv->velocity_ *= static_cast<float>(std::pow(sv->deceleration_rate, real_dt));
    }
}

}  // namespace plat
