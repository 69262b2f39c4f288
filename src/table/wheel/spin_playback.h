#pragma once
// SpinPlayback: the ball the player watches. It never runs physics of its own: its body is
// kinematic, and a spin is a SpinRecording played back one recorded step per fixed step, the
// rotor turned to the recorded angle, the ball's sounds asked for at the steps they were heard,
// and the number given at the step that gave it. Between spins the ball lies where the recording
// left it and rides the rotor.
//
// Sits on the ball object, a child of the wheel's root like the rotor, so the recording's poses
// (in the wheel's frame) are the two objects' local poses.

#include <functional>
#include <memory>

#include "platform/scene/behaviour.h"
#include "table/wheel/spin_recording.h"

namespace plat {
class Object;
}
class BallSounds;
class RouletteRotate;

class SpinPlayback : public plat::Cloneable<SpinPlayback, plat::Behaviour> {
  public:
    plat::Object* rotor = nullptr;     // turned from the recording while one plays
    RouletteRotate* rotate = nullptr;  // turns the rotor the rest of the time
    BallSounds* sounds = nullptr;      // the audio controller; none: silent
    std::function<void(int)> onWinningNumber;
    // Recorded steps shown per fixed step: 2 plays the same recording at double speed (the quick
    // spin), so it lands on the same number at the same recorded step.
    int32_t stepsPerFixedStep = 1;

    // Starts playing `recording` at the next fixed step; the rolling sound starts now, as the
    // ball leaves the hand.
    void Play(std::shared_ptr<const SpinRecording> recording);
    // Lays the ball at rest in `pocket` (a trigger of the rotor), riding the rotor from now on.
    void RestIn(const plat::Object& pocket);
    // A recording is playing.
    bool Playing() const { return recording_ != nullptr; }
    // The recorded step shown last (-1 before the first); valid while playing.
    int Step() const { return next_ - 1; }
    const SpinRecording* Recording() const { return recording_.get(); }

    void start() override;
    void fixed_update() override;
    void remap(const plat::CloneMap& map) override;

  private:
    void Hear(int32_t step);
    void KeepRestPose();

    std::shared_ptr<const SpinRecording> recording_;
    int next_ = 0;
    size_t nextSound_ = 0;
    // The ball's pose at rest, and the rotor's rotation when it was taken.
    glm::vec3 restPosition_{0.0f};
    glm::quat restRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat restRotor_{1.0f, 0.0f, 0.0f, 0.0f};
};
