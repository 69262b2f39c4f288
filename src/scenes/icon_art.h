#pragma once
// The game's icon: a roulette wheel seen from above, its ball in a pocket. Painted in code like
// the rest of the art, for the desktop's icon theme (at build time) and the window's own icon.

#include <string>

#include "platform/render/painter.h"

namespace scenes {

// Paints the icon over the whole of a square painter (any size; small sizes drop the frets).
void PaintIcon(plat::Painter& painter);
// The same drawing as an SVG document of 256 x 256 units.
std::string IconSvg();

}  // namespace scenes
