/*
 * Computes a whole spin at once in a private world and returns it as a recording. SimulateSpin
 * builds the wheel there, gives it the throw's state, throws the ball and runs one frame per step,
 * copying out the poses after each. SpinRecorder stands in for the audio controller during those
 * frames and also notes contacts with the rotor. The final rotor, pivot and random state go into
 * `after`, from which a next spin can be thrown.
 */
#include "table/wheel/spin_recording.h"

#include <cmath>

#include "platform/loop/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact.h"
#include "platform/scene/object.h"
#include "table/ball_controller.h"
#include "table/ball_sounds.h"
#include "table/roulette_rotate.h"

namespace {

// Hears what the ball asks for and sees its contacts with the rotor, step by step.
class SpinRecorder : public plat::Cloneable<SpinRecorder, plat::Behaviour>, public BallSounds {
  public:
    SpinRecording* recording = nullptr;
    int32_t step = -1;  // the step being run; -1 before the first
    float pitch = -1.0f;
    bool touchedRotor = false;

    void BallSound(bool on) override { Add(on ? SpinSoundKind::RollOn : SpinSoundKind::RollOff); }
    void SetPitchOfBallSource(float p) override { pitch = p; }
    void PlayBallFall() override { Add(SpinSoundKind::Fall); }
    void on_contact_start(const plat::Contact& c) override {
        // The ball meets child objects such as the frets, so the rotor is recognised by the
        // RouletteRotate on a parent.
        if (c.other && c.other->object().get_in_parents<RouletteRotate>()) touchedRotor = true;
    }

  private:
    void Add(SpinSoundKind kind) {
        // Nothing is kept until the recording is attached, which leaves out sounds of the
        // settling-in frame before the throw.
        if (recording) recording->sounds.push_back({step, kind});
    }
};

double AngleAbout(const glm::vec3& p) {
    return std::atan2(static_cast<double>(p.z), static_cast<double>(p.x));
}

}  // namespace

SpinRecording SimulateSpin(const ThrowState& state, const SpinOptions& options) {
    plat::World* caller = plat::World::current();
    SpinRecording rec;
    {
        plat::World world;
        world.random() = state.random;
        WheelObjects wheel = BuildWheelScene(world, options.wheel);
        wheel.rotate->rotateSpeed = state.rotateSpeed;
        wheel.rotor->set_local_rotation(state.rotor);
        wheel.ballPositionPivot->set_local_rotation(state.pivot);
        BallController& ball = *wheel.ballController;
        auto& recorder = wheel.ball->add<SpinRecorder>();
        ball.sounds = &recorder;
        ball.onWinningNumber = [&rec, &recorder](int n) {
            // The first number stands: physics may run on through the tail, and a later report
            // must not replace it.
            if (rec.settled()) return;
            rec.number = n;
            rec.settleStep = recorder.step;
        };

        // One step with the rotor held, so the physics world is built around the wheel as it
        // stands: the first step after the throw then turns the rotor from there, as a step of
        // the game's wheel does.
        const double dt = plat::Time::kFixedStep;
        wheel.rotate->set_enabled(false);
        world.frame(dt);
        wheel.rotate->set_enabled(true);

        recorder.recording = &rec;
        // The recorder's step is still -1 here, so sounds asked for by the throw are stamped as
        // coming before step 0.
        ThrowBall(*wheel.ballPositionPivot, &ball, world.random());
        rec.after.pivot = wheel.ballPositionPivot->local_rotation();

        const long maxSteps = std::lround(options.maxSeconds / dt);
        const long tailSteps = std::lround(std::max(0.0, options.tailSeconds) / dt);
        rec.steps.reserve(static_cast<size_t>(std::min(maxSteps, 1000L)));
        double angle = AngleAbout(wheel.ball->local_position());
        bool dropped = false;
        for (long s = 0; s < maxSteps; ++s) {
            // Settled at step 100 with a tail of 50, the last step run is 150; with no tail it is
            // step 100 itself.
            if (rec.settled() && s - rec.settleStep > tailSteps) break;
            recorder.step = static_cast<int32_t>(s);
            recorder.pitch = -1.0f;
            recorder.touchedRotor = false;
            // The guard's counters only grow in total, so comparing them across the frame shows
            // what happened in this step.
            const int nudges = ball.guardNudges, relaunches = ball.guardRelaunches;
            world.frame(dt);

            SpinStep step;
            step.ballPosition = wheel.ball->local_position();
            step.ballRotation = wheel.ball->local_rotation();
            step.rotor = wheel.rotor->local_rotation();
            step.pitch = recorder.pitch;
            step.nudged = ball.guardNudges != nudges;
            step.relaunched = ball.guardRelaunches != relaunches;
            step.touchedRotor = recorder.touchedRotor;
            rec.steps.push_back(step);
            rec.nudges += step.nudged;
            rec.relaunches += step.relaunched;

            if (!dropped) {
                const double a = AngleAbout(step.ballPosition);
                double d = a - angle;
                // The angle jumps by a full turn where atan2 wraps: from 179 to -179 degrees gives
                // -358, which becomes a move of 2.
                if (d > M_PI) d -= 2 * M_PI;
                if (d < -M_PI) d += 2 * M_PI;
                rec.revolutionsBeforeDrop += d / (2 * M_PI);
                angle = a;
                // The step of first contact is still counted, then the sum stops.
                dropped = step.touchedRotor;
            }
        }
        // The sum is signed by direction; only the number of turns is kept.
        rec.revolutionsBeforeDrop = std::abs(rec.revolutionsBeforeDrop);
        rec.after.rotor = wheel.rotor->local_rotation();
        rec.after.rotateSpeed = state.rotateSpeed;
        rec.after.random = world.random();
        // Both refer to objects that end with this call, so they are detached before the world is
        // torn down.
        ball.sounds = nullptr;
        ball.onWinningNumber = nullptr;
    }
    // Done after the block, once the private world is gone, so that its teardown can't affect
    // which world is current.
    if (caller) caller->make_current();
    return rec;
}
