#pragma once
// Mesh builders: the shapes the game's props are made of. Every builder returns a new mesh
// (bounds computed, version set), centred as its comment says, in model units, with unit
// normals, counter-clockwise front faces and uvs whose v runs down the texture.

#include <glm/glm.hpp>
#include <memory>
#include <span>
#include <vector>

#include "platform/render/mesh.h"

namespace plat {

struct LatheOptions {
    int segments = 48;  // around Y
    // Where the profile turns by more than this, the surface gets a hard edge (two normals).
    float crease_degrees = 35.0f;
    float start_degrees = 0.0f;  // a partial turn from start to start + sweep
    float sweep_degrees = 360.0f;
};

// Revolves a profile of (radius, height) points about the Y axis. Walk the profile so the
// outside of the surface is on the right of the direction of travel in the (radius, height)
// plane: a closed solid goes from a point on the axis at the bottom, outwards, up, and back
// to the axis at the top. u runs around (0 at +X, towards -Z), v along the profile.
std::shared_ptr<Mesh> make_lathe(std::span<const glm::vec2> profile,
                                 const LatheOptions& options = {});

// A box of this full size around the origin; each face maps the whole texture.
std::shared_ptr<Mesh> make_box(glm::vec3 size);

struct CylinderOptions {
    int segments = 32;
    bool caps = true;
    // Where each part sits in the texture (u0, v0, u1, v1), so one texture can hold a chip's
    // face and its edge. The caps map a disc inscribed in their rectangle.
    glm::vec4 side_uv{0.0f, 0.0f, 1.0f, 1.0f};
    glm::vec4 top_uv{0.0f, 0.0f, 1.0f, 1.0f};
    glm::vec4 bottom_uv{0.0f, 0.0f, 1.0f, 1.0f};
};

// An upright cylinder around the origin: y from -height / 2 to +height / 2. Seen from above,
// the top cap shows its texture upright with the texture's top towards -Z.
std::shared_ptr<Mesh> make_cylinder(float radius, float height,
                                    const CylinderOptions& options = {});

// A uv sphere around the origin; v = 0 at the north pole (+Y).
std::shared_ptr<Mesh> make_sphere(float radius, int segments = 32, int rings = 16);

// A ring around the Y axis: `major` from the axis to the tube's centre, `minor` the tube's.
std::shared_ptr<Mesh> make_torus(float major, float minor, int segments = 48, int sides = 16);

// A flat rectangle in the XZ plane facing +Y (a table top, a floor); the texture's top is
// towards -Z. `divisions` splits each side (for vertex lighting of big planes).
std::shared_ptr<Mesh> make_plane(float width, float depth, int divisions = 1);

// A flat rectangle in the XY plane facing +Z (a card, a sign); the texture's top is at +Y.
std::shared_ptr<Mesh> make_quad(float width, float height);

struct MeshPart {
    std::shared_ptr<const Mesh> mesh;
    glm::mat4 transform{1.0f};
    glm::vec4 color{1.0f};  // written as the part's vertex colour (multiplied with its own)
};

// One mesh from several parts, each moved by its transform. Vertex colours are kept when any
// part has them or a part colour is not white.
std::shared_ptr<Mesh> merge_meshes(std::span<const MeshPart> parts);

}  // namespace plat
