/*
 * Notes a throw's draws and starting angles, turning directions in the wheel's frame into degrees
 * and then into one of the 37 slots of kWheelOrder.
 */
#include "app/sim_launch.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "platform/device/random.h"
#include "table/wheel/wheel_geometry.h"

namespace app {
namespace {

constexpr double kSlotDegrees = 360.0 / 37.0;

// The angle of a direction in the wheel's frame.
double DegreesOf(const glm::vec3& v) {
    return WrapDegrees(
        glm::degrees(std::atan2(-static_cast<double>(v.z), static_cast<double>(v.x))));
}

}  // namespace

double WrapDegrees(double degrees) {
    // fmod keeps the sign: -90 stays -90 here and becomes 270 below.
    const double d = std::fmod(degrees, 360.0);
    return d < 0 ? d + 360.0 : (d >= 360.0 ? 0.0 : d);
}

int SlotOf(int number) {
    for (int slot = 0; slot < 37; ++slot)
        if (kWheelOrder[slot] == number) return slot;
    return -1;
}

double SlotDegrees(int slot) {
    return WrapDegrees(wheel_geometry::PocketAngle(slot));
}

int SlotAt(double rotorFrameDegrees) {
    // Slots count against the sense of the angles, hence the minus: 350 degrees gives -35.97,
    // rounds to -36 and comes out as slot 1.
    const long slot = std::lround(-WrapDegrees(rotorFrameDegrees) / kSlotDegrees);
    return static_cast<int>(((slot % 37) + 37) % 37);
}

void ReadThrowDraws(const plat::Random& random, SpinRecord& record) {
    plat::Random copy = random;
    record.pivotDraw = copy.value();
    record.impulseDraw = copy.value();
}

void ReadLaunch(const ThrowState& before, const SpinRecording& spin, SpinRecord& record) {
    // The ball leaves from the launch point, on the pivot as the throw's turn left it.
    record.rotorDegrees = DegreesOf(before.rotor * glm::vec3(1.0f, 0.0f, 0.0f));
    record.ballDegrees = DegreesOf(spin.after.pivot * wheel_geometry::LaunchPoint());
    // Taking the rotor's angle away puts the ball in the rotor's own frame; SlotAt wraps a
    // negative difference.
    record.launchPocket = kWheelOrder[SlotAt(record.ballDegrees - record.rotorDegrees)];
}

}  // namespace app
