#pragma once
// BallController: the ball. Launches it, listens to the rolling, and decides the number.
//
// The number is the pocket in which the ball has been found slow (speed below 1 m/s) on twelve
// physics steps in a row, with no slow step in another pocket between them; it is reported
// once per launch through onWinningNumber (the scene wires it to GameController::WinningNumber).
//
// A guard keeps a spin from never ending: a ball that lies still (over the bowl, or over the
// turning rotor) outside every pocket, or still without settling, for a while gets a nudge; after a
// few nudges, or when it leaves the wheel, or when the spin has lasted far too long, it is launched
// again from the same point.

#include <functional>
#include <string>

#include "platform/scene/behaviour.h"
#include "table/ball_sounds.h"

namespace plat {
class Object;
class RigidBody;
}  // namespace plat

class BallController : public plat::Cloneable<BallController, plat::Behaviour> {
  public:
    // Tag of the pocket triggers; their object names are the pocket numbers "0" to "36".
    static constexpr const char* kPocketTag = "RouletteHoles";
    // Below this speed (m/s) a step in a pocket counts toward the result.
    static constexpr float kSlowSpeed = 1.0f;
    // Counts past this end the spin: twelve qualifying steps (the first sets the name).
    static constexpr int kCountToSettle = 10;
    // The rolling pitch goes from kPitchStill at rest to 1 at kPitchFullSpeed m/s and above.
    static constexpr float kPitchStill = 0.75f;
    static constexpr float kPitchFullSpeed = 6.0f;

    std::string lastName;   // pocket where the ball was last seen slow; "" after a launch
    int counter = 0;        // qualifying steps counted in that pocket
    bool isMoving = false;  // launched and not yet settled

    BallSounds* sounds = nullptr;  // the audio controller; none: silent
    std::function<void(int)> onWinningNumber;
    // The rotor: the guard nudges the ball around its axis. None: along the world x axis.
    plat::Object* wheelAxis = nullptr;

    // Guard settings (seconds of game time, m/s).
    float guardStillSpeed = 0.1f;       // slower than this over the surface under it: still
    float guardOutsideSeconds = 2.0f;   // still and outside every pocket this long: a nudge
    float guardStallSeconds = 6.0f;     // still and unsettled this long (pockets or not): a nudge
    float guardNudgeSpeed = 0.3f;       // speed change of a nudge
    int guardMaxNudges = 3;             // a stall after this many nudges: launch again
    float guardMaxSpinSeconds = 60.0f;  // a spin that lasts longer: launch again
    float guardEscapeDistance = 1.0f;   // farther than this from the axis (m): launch again

    // Times the guard stepped in since the ball was made, for the simulator's report.
    int guardNudges = 0;
    int guardRelaunches = 0;

    // Launches the ball from `point` with a random impulse of 10 to 20 along its right axis.
    void ResetBallBody(plat::Object* point);

    plat::RigidBody* body();

    void start() override;
    void update() override;
    void fixed_update() override;
    void on_trigger_stay(plat::Collider& other) override;
    void on_contact_start(const plat::Contact& contact) override;
    void remap(const plat::CloneMap& map) override;

  private:
    BallSounds& Sounds() { return sounds ? *sounds : NullBallSounds::Shared(); }
    void Settle(const std::string& pocket);
    float StillSpeed();
    void Nudge();

    plat::RigidBody* body_ = nullptr;
    plat::Object* launchPoint_ = nullptr;
    bool inPocketThisStep_ = false;
    float spinSeconds_ = 0.0f;
    float outsideSeconds_ = 0.0f;
    float stallSeconds_ = 0.0f;
    int nudgesThisSpin_ = 0;
};
