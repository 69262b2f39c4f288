#pragma once
// Draws every shown interface element of a world onto an overlay, canvases by sort order,
// each tree in hierarchy order (a later sibling covers an earlier one). A scroll view clips
// what lies below it to its own rectangle.

namespace plat {

class World;
class OverlaySink;

void draw_interface(World& world, OverlaySink& sink);

}  // namespace plat
