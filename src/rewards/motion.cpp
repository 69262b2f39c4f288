/*
 * Moves small interface pictures by time alone: the pulse and the bounce are computed from the
 * clock each frame, the rotations add a turn per fixed step, and the sweeps and wheel bursts run
 * as routines. Enabling starts a routine, and a finished sweep or burst starts its successor, so
 * the motion goes on until hiding the object stops it. Positions pass through one pair of helpers
 * that pick the anchored or the local position.
 */
#include "rewards/motion.h"

#include <cmath>

#include "platform/device/random.h"
#include "platform/input/input.h"
#include "platform/loop/world.h"
#include "platform/scene/object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace {

// Interface elements move by their anchored position, other objects by their local position.
glm::vec3 LocalPosition(const plat::Object& o) {
    if (auto* rt = o.get<plat::RectTransform>()) return rt->anchored_position();
    return o.local_position();
}

void SetLocalPosition(plat::Object& o, glm::vec3 p) {
    if (auto* rt = o.get<plat::RectTransform>())
        rt->set_anchored_position(p);
    else
        o.set_local_position(p);
}

// Stands `o` at `t` (0 at the start, 1 at the end) of a sweep along x from `from` to `to`,
// the rest of its place as at `start`.
void PlaceOnSweep(plat::Object& o, float from, float to, glm::vec3 start, float t) {
    SetLocalPosition(o, {from + (to - from) * t, start.y, start.z});
}

void SetAlpha(plat::Graphic* g, float alpha) {
    if (g) g->set_alpha(alpha);
}

// The idle spin's bursts: eight turns and r sixteenths, until less than this is left.
constexpr float kBurstBase = 2880.0f;
constexpr float kBurstStep = 22.5f;
constexpr float kBurstStopBelow = 20.0f;
constexpr float kBurstDecay = 0.5f;

}  // namespace

float VIRAAlphaPulse::AlphaAt(double time) const {
    const float m = minValue;
    const float s = std::sin(static_cast<float>(time) * speed);
    return m + (1.0f - m) * 0.5f + s * (1.0f - m) * 0.5f;
}

void VIRAAlphaPulse::update() {
    SetAlpha(_image, AlphaAt(world().time().time()));
}

void VIRABounce::on_enable() {
    if (_bHasStarterScale) return;
    _v3StarterScale = object().local_scale();
    _bHasStarterScale = true;
}

// Computed from the stored scale rather than the current one, so the offsets do not add up from
// frame to frame.
void VIRABounce::update() {
    const float s = std::sin(static_cast<float>(world().time().time()) * speed);
    object().set_local_scale(
        {_v3StarterScale.x + s * bounceX, _v3StarterScale.y - s * bounceY, _v3StarterScale.z});
}

void VIRARotate::fixed_update() {
    object().rotate(rotation * static_cast<float>(world().time().fixed_delta_time()));
}

void ImageRotationScript::fixed_update() {
    object().rotate(rotation * static_cast<float>(world().time().fixed_delta_time()));
}

// The position is taken afresh at each showing. If hiding cut a sweep short, its x is a mid-sweep
// one, which does no harm because the sweep uses only y and z.
void VIRAReflection::on_enable() {
    _v3StarterPos = LocalPosition(object());
    start_routine(MovingRoutine());
}

plat::Routine VIRAReflection::MovingRoutine() {
    plat::Object& o = object();
    PlaceOnSweep(o, xPosStart, xPosEnd, _v3StarterPos, 0.0f);
    float t = 0.0f;
    const float step = static_cast<float>(world().time().fixed_delta_time()) * speed;
    // t is not clamped: at a step of 0.03 the sweep takes 34 steps and the last stands at 1.02.
    while (t < 1.0f) {
        t += step;
        PlaceOnSweep(o, xPosStart, xPosEnd, _v3StarterPos, t);
        co_await plat::NextFixedStep{};
    }
    co_await plat::WaitSeconds{delay};
    start_routine(MovingRoutine());
}

void VIRAShine::on_enable() {
    img = object().get<plat::Graphic>();
    _v3StarterPos = LocalPosition(object());
    start_routine(MovingRoutineStart());
}

plat::Routine VIRAShine::MovingRoutineStart() {
    // Invisible until the first sweep sets the alpha from its curve.
    SetAlpha(img, 0.0f);
    co_await plat::WaitRealSeconds{startDelay};
    start_routine(MovingRoutine());
}

plat::Routine VIRAShine::MovingRoutine() {
    plat::Object& o = object();
    PlaceOnSweep(o, xPosStart, xPosEnd, _v3StarterPos, 0.0f);
    float t = 0.0f;
    const float step = static_cast<float>(world().time().fixed_delta_time()) * speed;
    while (t < 1.0f) {
        t += step;
        PlaceOnSweep(o, xPosStart, xPosEnd, _v3StarterPos, t);
        const float s = scaleCurve.evaluate(t);
        o.set_local_scale({s, s, o.local_scale().z});
        SetAlpha(img, alphaCurve.evaluate(t));
        co_await plat::NextFixedStep{};
    }
    co_await plat::WaitSeconds{periodDelay};
    start_routine(MovingRoutine());
}

void LuckySpinButtonRotation::on_enable() {
    start_routine(SpinWheelRoutine());
}

plat::Routine LuckySpinButtonRotation::SpinWheelRoutine() {
    const int r = _random.range(0, 16);
    float leftAngle = static_cast<float>(r) * kBurstStep + kBurstBase;
    // Each pass leaves a fixed share, so the angle would approach zero without reaching it; the
    // threshold ends the burst. With a 0.02 s step the share is 0.99, and 2880 degrees need 495
    // passes.
    while (leftAngle >= kBurstStopBelow) {
        // The physics step, though this runs once a frame: faster at a higher frame rate.
        const float dt = static_cast<float>(world().time().fixed_delta_time());
        if (rect) rect->turn(-(leftAngle * dt * kBurstDecay));
        leftAngle = leftAngle + leftAngle * dt * -kBurstDecay;
        co_await plat::NextFrame{};
    }
    start_routine(SpinWheelRoutine());
}

void LuckySpinButtonRotation::remap(const plat::CloneMap& map) {
    rect = map.map(rect);
}

void RestWhenIdle::on_enable() {
    _lastInput = world().time().real_time();
    if (target) target->set_active(true);
}

// It must sit outside `target`: hidden along with it, it would get no update to show it again.
void RestWhenIdle::update() {
    const plat::Input& in = world().input();
    const double now = world().time().real_time();
    if (in.pointer_held() || in.pointer_up() || !in.keys().empty()) _lastInput = now;
    const bool about = now - _lastInput < idleSeconds;
    if (target && target->active_self() != about) target->set_active(about);
}

void RestWhenIdle::remap(const plat::CloneMap& map) {
    target = map.map(target);
}
