#pragma once
// Meshes of the table that the generic builders do not make: the felt and marker quads, the
// padded rail swept around the layout, the wooden apron, and stacks of chips with their faces
// and edges mapped onto one texture. Model-space metres; every mesh is new and unshared.

#include <glm/glm.hpp>
#include <memory>

namespace plat {
class Mesh;
}

namespace scenes {

// A tube of round section `radius` swept around a rounded rectangle of `size` (centre line,
// in x and z) with corner radius `corner`, its centre line at y = 0. The lower half of the
// section is left out (it lies on the table), so the rail reads as a padded bumper.
std::shared_ptr<plat::Mesh> RailMesh(glm::vec2 size, float corner, float radius);

// A slab whose outline is the same rounded rectangle, from y = -depth to y = 0, with its top
// and sides: the body of the table under the felt.
std::shared_ptr<plat::Mesh> RoundedSlabMesh(glm::vec2 size, float corner, float depth);

// The pieces of chips stacked into one mesh, in world space. A chip is a short cylinder from
// y = 0 to y = height of its transform; its face maps the left half of the texture (a disc
// inscribed in the square [0, 0.5] x [0, 1]), its edge the right half, going round the chip
// once from u = 0.5 to u = 1:
// - the edge of `chips` chips as one band, from the ring at y = 0 of the `bottom` chip's
//   transform to the ring at y = `top_y` of the `top` transform; v runs from 0 at the top to
//   `chips` at the bottom, so a texture that repeats shows each chip's edge once;
// - the face of a chip (its top cap, at y = `height` of its transform).
void AppendChipBand(plat::Mesh& mesh, const glm::mat4& bottom, const glm::mat4& top, float top_y,
                    float radius, int chips, int segments = 40);
void AppendChipFace(plat::Mesh& mesh, const glm::mat4& chip, float radius, float height,
                    int segments = 40);

}  // namespace scenes
