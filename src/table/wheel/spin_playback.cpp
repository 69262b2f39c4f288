/*
 * Plays a recorded spin on the visible ball and rotor, and carries the ball round with the rotor
 * between spins. Play sets the cursors and stops the rotor's own turning; each fixed update then
 * writes poses, plays the sounds due and reports the number at its step. After the last step the
 * rest pose is taken and the rotor turns by itself again.
 */
#include "table/wheel/spin_playback.h"

#include <algorithm>
#include <glm/glm.hpp>

#include "platform/physics/rigid_body.h"
#include "platform/scene/object.h"
#include "table/ball_sounds.h"
#include "table/roulette_rotate.h"
#include "table/wheel/wheel_geometry.h"

void SpinPlayback::start() {
    // The ball is moved only from here: the physics of the game's world never pushes it.
    if (auto* body = object().get<plat::RigidBody>()) body->set_kinematic(true);
    KeepRestPose();
}

void SpinPlayback::Play(std::shared_ptr<const SpinRecording> recording) {
    recording_ = std::move(recording);
    next_ = 0;
    nextSound_ = 0;
    if (!recording_ || recording_->steps.empty()) {
        recording_ = nullptr;
        return;
    }
    if (rotate) rotate->set_enabled(false);
    // Sounds stamped -1 belong to the throw, before step 0, so they are played here.
    Hear(-1);
}

void SpinPlayback::RestIn(const plat::Object& pocket) {
    plat::Object* frame = object().parent();
    glm::vec3 at = pocket.position();
    // The pocket's position is in world space, while the ball's is local to its parent.
    if (frame) at = glm::vec3(glm::inverse(frame->world_matrix()) * glm::vec4(at, 1.0f));
    at.y = wheel_geometry::kPocketFloorY + WheelOptions{}.ballRadius;
    object().set_local_position(at);
    KeepRestPose();
}

void SpinPlayback::KeepRestPose() {
    restPosition_ = object().local_position();
    restRotation_ = object().local_rotation();
    restRotor_ = rotor ? rotor->local_rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

void SpinPlayback::Hear(int32_t step) {
    if (!recording_) return;
    const auto& all = recording_->sounds;
    for (; nextSound_ < all.size() && all[nextSound_].step <= step; ++nextSound_) {
        // The cursor moves on even without a sound receiver, so one attached later doesn't hear
        // old sounds.
        if (!sounds) continue;
        switch (all[nextSound_].kind) {
            case SpinSoundKind::RollOn:
                sounds->BallSound(true);
                break;
            case SpinSoundKind::RollOff:
                sounds->BallSound(false);
                break;
            case SpinSoundKind::Fall:
                sounds->PlayBallFall();
                break;
        }
    }
}

void SpinPlayback::fixed_update() {
    if (!recording_) {
        // At rest in its pocket, carried round by the rotor about the wheel's axis.
        if (!rotor) return;
        // The rotor's turn since the rest pose was kept: kept at 10 degrees and now at 30, it
        // carries the ball 20 degrees.
        const glm::quat turn = rotor->local_rotation() * glm::inverse(restRotor_);
        object().set_local_position(turn * restPosition_);
        object().set_local_rotation(glm::normalize(turn * restRotation_));
        return;
    }
    // Keep the recording alive through the callbacks: a settlement may start the next round.
    const std::shared_ptr<const SpinRecording> playing = recording_;
    // Values below 1 still show one step. With 5 steps at 2 per update, the third update shows the
    // last one and clears recording_, which ends the loop before a sixth is read.
    for (int32_t n = 0; n < std::max(stepsPerFixedStep, 1) && recording_ == playing; ++n) {
        const int32_t k = next_++;
        const SpinStep& step = playing->steps[static_cast<size_t>(k)];
        object().set_local_position(step.ballPosition);
        object().set_local_rotation(step.ballRotation);
        if (rotor) rotor->set_local_rotation(step.rotor);
        Hear(k);
        if (sounds && step.pitch >= 0.0f) sounds->SetPitchOfBallSource(step.pitch);
        if (k == playing->settleStep && onWinningNumber) onWinningNumber(playing->number);
        if (recording_ == playing && static_cast<size_t>(next_) >= playing->steps.size()) {
            recording_ = nullptr;
            // Taken at the last recorded pose, so the ride on the rotor starts from there without
            // a jump.
            KeepRestPose();
            if (rotate) rotate->set_enabled(true);
        }
    }
}

void SpinPlayback::remap(const plat::CloneMap& map) {
    rotor = map.map(rotor);
    rotate = map.map(rotate);
}
