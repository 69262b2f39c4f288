#pragma once
// A whole spin, computed at the throw: the wheel in a world of its own is put in the state the
// game's wheel is in (rotor, launch pivot, the seeded random), the ball is thrown through the
// same ThrowBall as ever, and the real physics runs step after step until the ball has settled.
// What a player sees and hears of it is kept per fixed step, so the ball on the screen can play
// it back (SpinPlayback) and the number is known, and can be saved, before the ball leaves the
// hand. The fairness simulator spins through the same function.
//
// The same ThrowState and options give the same recording on every run of the same build.

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "platform/device/random.h"
#include "table/wheel/wheel_builder.h"

// What the spin starts from: the wheel's state at the throw.
struct ThrowState {
    glm::quat rotor{1.0f, 0.0f, 0.0f, 0.0f};         // the rotor's local rotation in the wheel
    glm::quat pivot{1.0f, 0.0f, 0.0f, 0.0f};         // the launch pivot's, before the throw's turn
    float rotateSpeed = WheelOptions{}.rotateSpeed;  // degrees per fixed step
    plat::Random random;  // draws of the throw and of the guard come from here
};

struct SpinOptions {
    WheelOptions wheel = [] {
        WheelOptions w;
        w.visuals = false;
        return w;
    }();
    // Physics kept after the ball has settled (seconds), so it comes to rest on the screen as
    // it would; 0 ends the recording at the step that gives the number.
    double tailSeconds = 0.0;
    // A spin that has not settled after this long (seconds of game time) is given up.
    double maxSeconds = 300.0;
};

// One fixed step, as it stands after the step; poses in the wheel's own frame.
struct SpinStep {
    glm::vec3 ballPosition{0.0f};
    glm::quat ballRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat rotor{1.0f, 0.0f, 0.0f, 0.0f};
    float pitch = -1.0f;        // the rolling sound's pitch set in this step; below 0: none
    bool nudged = false;        // the guard nudged the ball in this step
    bool relaunched = false;    // the guard launched it again from the launch point
    bool touchedRotor = false;  // a contact with the rotor began in this step
};

// What the ball asks of the audio controller, in order.
enum class SpinSoundKind : uint8_t { RollOn, RollOff, Fall };
struct SpinSound {
    int32_t step;  // heard during this step; -1: at the throw
    SpinSoundKind kind;
};

struct SpinRecording {
    std::vector<SpinStep> steps;
    std::vector<SpinSound> sounds;  // in the order they were asked for
    int32_t number = -1;            // the pocket; -1: the spin did not settle
    int32_t settleStep = -1;        // the step in which the number was given
    int nudges = 0;
    int relaunches = 0;
    // Turns of the ball about the axis before it first touched the rotor.
    double revolutionsBeforeDrop = 0.0;
    // The state the next throw starts from when the wheel is left alone in between: the rotor
    // after the last step, the pivot after the throw's turn, the random after every draw.
    ThrowState after;

    bool settled() const { return number >= 0; }
};

// The spin thrown from `state`, computed in a wheel world of its own. The calling thread's
// current world is current again on return.
SpinRecording SimulateSpin(const ThrowState& state, const SpinOptions& options = {});
