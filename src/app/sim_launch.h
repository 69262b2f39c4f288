#pragma once
// What the simulator notes of a throw: the generator's next draws, read from a copy so that no
// draw changes, and where the rotor and the ball stand at the throw. Angles are degrees about
// the wheel's axis in the rotor's sense of turning (from +x toward -z), in [0, 360).

#include "app/sim.h"
#include "table/wheel/spin_recording.h"

namespace plat {
class Random;
}

namespace app {

// Fills the record's draws with the two that the throw about to happen will take from
// `random` (the pivot's turn, then the impulse).
void ReadThrowDraws(const plat::Random& random, SpinRecord& record);
// Fills the record's rotor and ball angles and the pocket under the ball at the throw of the
// spin computed from `before`.
void ReadLaunch(const ThrowState& before, const SpinRecording& spin, SpinRecord& record);

// The slot (0 to 36, clockwise from zero) of a pocket number.
int SlotOf(int number);
// The slot of the pocket whose centre lies nearest this angle of the rotor's own frame.
int SlotAt(double rotorFrameDegrees);
// The angle of a slot's centre in the rotor's own frame.
double SlotDegrees(int slot);
// An angle brought into [0, 360).
double WrapDegrees(double degrees);

}  // namespace app
