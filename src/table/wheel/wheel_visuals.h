#pragma once
// The wheel's look: the bowl (with its diamonds) and the turning rotor (number ring, pockets,
// frets, cone) are one mesh each, both mapped onto one picture, so a whole look is one
// material that the shop swaps on the two renderers. Also the turret variants and the ball.

#include <glm/glm.hpp>

#include "table/wheel/wheel_builder.h"

namespace wheel_atlas {

// The picture every wheel look paints, in pixels (origin top left, y down).
inline constexpr int kWidth = 2048;
inline constexpr int kHeight = 1024;

// The bowl seen from above: centre and the radius of its outer edge (kBowlOuterR). The texture's
// top is the wheel's -z. Its outside wall takes the colour at the very edge of the disc.
inline constexpr glm::vec2 kBowlCentre{464.0f, 464.0f};
inline constexpr float kBowlRadius = 460.0f;
// The rotor seen from above (the cone and hub), out to its rim (RotorRim().x); the rotor's side
// takes the colour at the edge of this disc.
inline constexpr glm::vec2 kRotorCentre{1584.0f, 464.0f};
inline constexpr float kRotorRadius = 460.0f;
// A patch of solid metal: the frets and the diamonds.
inline constexpr glm::vec2 kMetalMin{960.0f, 32.0f};
inline constexpr glm::vec2 kMetalMax{1088.0f, 160.0f};
// The pocket floors: a strip of 37 cells, slot s (kWheelOrder) in cell s from the left.
inline constexpr float kPocketTop = 928.0f;
inline constexpr float kPocketBottom = 960.0f;
// The number ring: a strip of 37 cells, slot s in cell s from the left, its top row at the
// ring's outer edge. Numbers are painted turned half a turn, so they read from outside the
// wheel with their tops toward the hub.
inline constexpr float kRingTop = 960.0f;
inline constexpr float kRingBottom = 1024.0f;

// Pixel radius in the bowl's or the rotor's disc of a wheel radius in metres.
float BowlPixels(float metres);
float RotorPixels(float metres);

}  // namespace wheel_atlas

// Adds the meshes. The bowl's and the rotor's renderers are `wheel.bowlRenderer` and
// `wheel.rotorRenderer`; they take options.look (a plain wood colour when there is none).
void AddWheelVisuals(plat::Scene& scene, WheelObjects& wheel, const WheelOptions& options);
