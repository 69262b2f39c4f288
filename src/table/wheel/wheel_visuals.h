#pragma once
// The wheel's look: wood bowl, metal frets and diamonds, coloured pockets with their numbers,
// the turret variants and the ball.

#include "table/wheel/wheel_builder.h"

void AddWheelVisuals(plat::Scene& scene, const WheelObjects& wheel, const WheelOptions& options);
