#pragma once
// The wheel's shape, in metres in the wheel's frame (y up, the axis through the origin): the
// profiles that the colliders and the meshes are both made from.

#include <glm/glm.hpp>
#include <vector>

namespace wheel_geometry {

inline constexpr float kBowlOuterR = 0.45f;
inline constexpr float kPocketFloorY = 0.020f;
inline constexpr float kPocketInnerR = 0.180f;
inline constexpr float kPocketOuterR = 0.233f;
inline constexpr float kFretTopY = 0.032f;
inline constexpr float kFretHalfThickness = 0.0015f;
inline constexpr float kHubTopY = 0.080f;

// Angle (degrees about the rotor's up axis, from its +x toward -z) of pocket slot i; the
// numbers run clockwise seen from above, which is toward +z.
float PocketAngle(int slot);

// The bowl, walked from the rim down to the rotor (open side on the right). The ball track is
// a curved wall, steep at the top and nearly flat at the bottom, so a fast ball rides high on
// it and sinks as it slows, the way a real ball spirals down its track; a lip above leans in
// to catch a throw that is too hard. Below the track the apron slopes to the rotor.
std::vector<glm::vec2> TrackLip();
std::vector<glm::vec2> TrackAndApron();
glm::vec2 ApronStart();
glm::vec2 ApronEnd();
// Height of the rim's flat top.
float RimY();
// The rotor, walked from its rim inward: the number ring, the pocket walls and floor, the cone.
std::vector<glm::vec2> RotorSurface();
glm::vec2 RotorRim();
// Where the ball is launched from: against the track, a third of the way down its curve.
glm::vec3 LaunchPoint();

}  // namespace wheel_geometry
