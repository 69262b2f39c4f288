#include "table/wheel/wheel_visuals.h"

void AddWheelVisuals(plat::Scene&, const WheelObjects&, const WheelOptions&) {}
