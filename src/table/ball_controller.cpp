/*
 * Launches the ball, waits for it to rest in a pocket and reports that pocket's number. The
 * trigger handler counts slow steps in one pocket, while a guard in the fixed step nudges or
 * relaunches a ball that stalls, strays or rolls too long. Both work only while isMoving is set,
 * from launch until settling, so a launch reports at most one number.
 */
#include "table/ball_controller.h"

#include <algorithm>
#include <charconv>
#include <glm/glm.hpp>

#include "platform/loop/world.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/object.h"

namespace {
// The launch impulse is kImpulseBase + kImpulseRange * u (kg m/s), u uniform in [0, 1].
constexpr float kImpulseBase = 10.0f;
constexpr float kImpulseRange = 10.0f;
}  // namespace

plat::RigidBody* BallController::body() {
    if (!body_) body_ = object().get<plat::RigidBody>();
    return body_;
}

void BallController::start() {
    body();
}

void BallController::ResetBallBody(plat::Object* point) {
    plat::RigidBody* b = body();
    if (!point || !b) return;
    launchPoint_ = point;
    b->set_velocity(glm::vec3(0.0f));
    b->set_constraints(plat::Constraints::FreezeAll);
    b->set_constraints(plat::Constraints::None);
    object().set_position(point->position());
    object().set_rotation(point->rotation());
    b->set_kinematic(true);
    // The body must be dynamic again before the impulse, because a kinematic body does not respond
    // to one.
    b->set_kinematic(false);
    const float u = world().random().value();
    // The direction is the launch point's right, since its rotation was copied above; a draw of
    // 0.5 gives 15 kg m/s.
    b->add_impulse(object().right() * (kImpulseBase + kImpulseRange * u));
    isMoving = true;
    lastName.clear();
    counter = 0;
    // A relaunch by the guard passes here too, so each attempt starts with full time limits and
    // nudges.
    spinSeconds_ = outsideSeconds_ = stallSeconds_ = 0.0f;
    nudgesThisSpin_ = 0;
    Sounds().BallSound(true);
}

void BallController::update() {
    if (!isMoving || !body()) return;
    const float speed = glm::length(body()->velocity());
    // Pitch rises linearly from kPitchStill at rest to 1 at kPitchFullSpeed, and stays there above
    // it.
    Sounds().SetPitchOfBallSource(
        kPitchStill + (1.0f - kPitchStill) * std::min(speed, kPitchFullSpeed) / kPitchFullSpeed);
}

void BallController::on_trigger_stay(plat::Collider& other) {
    if (other.object().tag() != kPocketTag) return;
    // Set before the speed test, so the guard also sees a fast ball as being in a pocket.
    inPocketThisStep_ = true;
    if (!body() || glm::length(body()->velocity()) >= kSlowSpeed || !isMoving) return;
    counter += 1;
    const std::string& name = other.object().name();
    // Entering a different pocket restarts the count. A ball touching two pockets at once keeps
    // switching names and never settles here; the guard's stall timer covers that case.
    if (name != lastName) {
        lastName = name;
        counter = 0;
    } else if (counter > kCountToSettle) {
        Settle(name);
    }
    Sounds().BallSound(false);
}

void BallController::Settle(const std::string& pocket) {
    // Cleared before the callback, so later trigger steps return early and don't report the number
    // again.
    isMoving = false;
    int number = 0;
    const char* end = pocket.data() + pocket.size();
    auto [ptr, ec] = std::from_chars(pocket.data(), end, number);
    // The whole name must parse: "17" passes, while "17a" and an empty name are logged and report
    // nothing.
    if (ec != std::errc() || ptr != end) {
        world().log().write("ball rested in a pocket whose name is not a number: " + pocket);
        return;
    }
    if (onWinningNumber) onWinningNumber(number);
}

void BallController::on_contact_start(const plat::Contact&) {
    Sounds().PlayBallFall();
}

// Speed of the ball over what it lies on: the bowl, or the turning rotor under it. A ball
// lying on a fret rides the rotor and is still over it.
float BallController::StillSpeed() {
    const glm::vec3 v = body()->velocity();
    float speed = glm::length(v);
    if (plat::RigidBody* rotor = wheelAxis ? wheelAxis->get<plat::RigidBody>() : nullptr) {
        // Velocity of the rotor at the ball's position: at 2 rad/s and 0.5 m from the axis it is 1
        // m/s, so a ball carried along at that speed counts as still.
        const glm::vec3 surface =
            rotor->velocity() +
            glm::cross(rotor->angular_velocity(), object().position() - wheelAxis->position());
        speed = std::min(speed, glm::length(v - surface));
    }
    return speed;
}

// The guard looks at the step before this one: physics and its trigger events come after
// fixed_update.
void BallController::fixed_update() {
    // Read and cleared even when no ball is moving, so a pocket contact counts for one step only.
    const bool inPocket = inPocketThisStep_;
    inPocketThisStep_ = false;
    if (!isMoving || !body()) return;
    const float dt = static_cast<float>(world().time().fixed_delta_time());
    spinSeconds_ += dt;
    const bool still = StillSpeed() < guardStillSpeed;
    // One step of motion resets both timers. A pocket contact resets only this one, so a ball
    // stuck inside a pocket still runs up the stall time.
    outsideSeconds_ = still && !inPocket ? outsideSeconds_ + dt : 0.0f;
    stallSeconds_ = still ? stallSeconds_ + dt : 0.0f;

    glm::vec3 fromAxis = object().position();
    if (wheelAxis) {
        fromAxis -= wheelAxis->position();
        // Removes the height along the axis, leaving the sideways distance: with up as y, an
        // offset of (3, 4, 0) measures 3.
        fromAxis -= wheelAxis->up() * glm::dot(fromAxis, wheelAxis->up());
    }
    const bool escaped = glm::length(fromAxis) > guardEscapeDistance;
    const bool stalled =
        outsideSeconds_ >= guardOutsideSeconds || stallSeconds_ >= guardStallSeconds;
    // Escape or overtime relaunches at once; a stall does so only when the nudges are used up.
    // With a limit of 2, the third stall relaunches.
    if (escaped || spinSeconds_ >= guardMaxSpinSeconds ||
        (stalled && nudgesThisSpin_ >= guardMaxNudges)) {
        ++guardRelaunches;
        ResetBallBody(launchPoint_);
    } else if (stalled) {
        Nudge();
    }
}

void BallController::Nudge() {
    ++guardNudges;
    ++nudgesThisSpin_;
    // Gives the nudge a full waiting period to work; spinSeconds_ keeps running, so nudges can't
    // extend the spin's limit.
    outsideSeconds_ = stallSeconds_ = 0.0f;
    const glm::vec3 up = wheelAxis ? wheelAxis->up() : glm::vec3(0, 1, 0);
    glm::vec3 radial = object().position() - (wheelAxis ? wheelAxis->position() : glm::vec3(0.0f));
    radial -= up * glm::dot(radial, up);
    glm::vec3 dir(1, 0, 0);
    // On the axis itself radial has no direction to normalize, so the fixed x direction is kept.
    if (glm::length(radial) > 1e-4f) {
        // Along the pockets (either way, by the world's seeded draw), a little toward the axis
        // and up, so a ball lying on a fret falls into one of its two pockets.
        const glm::vec3 tangent = glm::normalize(glm::cross(up, radial));
        const float side = world().random().value() < 0.5f ? -1.0f : 1.0f;
        dir = glm::normalize(side * tangent - 0.3f * glm::normalize(radial) + 0.3f * up);
    }
    // Scaling by mass makes the change in speed guardNudgeSpeed whatever the ball weighs.
    body()->add_impulse(dir * guardNudgeSpeed * body()->mass());
}

void BallController::remap(const plat::CloneMap& map) {
    wheelAxis = map.map(wheelAxis);
    launchPoint_ = map.map(launchPoint_);
    // Dropped so that body() looks up the clone's own rigid body on next use.
    body_ = nullptr;
}
