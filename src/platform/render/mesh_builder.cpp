/*
 * Generates triangle meshes: profiles revolved around the Y axis, boxes, cylinders, spheres, tori,
 * planes and quads, plus the merging of several placed meshes into one. Each builder fills a fresh
 * Mesh with vertices and indices and passes it through finish() last, because the bounds are
 * computed from the positions present at that moment. A vertex carries one normal and one uv, so
 * seams and hard edges get separate vertices at the same place. Angles start at +X and turn
 * towards -Z, which is counter-clockwise seen from above; the winding of the round shapes depends
 * on that direction.
 */
#include "platform/render/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace plat {
namespace {

// A profile radius up to this, negative ones included, counts as lying on the axis.
constexpr float kAxisEpsilon = 1e-6f;

// Must come after the last edit of the arrays. An empty mesh passes too: its version goes to 1 and
// its bounds stay zero.
std::shared_ptr<Mesh> finish(std::shared_ptr<Mesh> m) {
    m->mark_changed();
    return m;
}

// Grows the three arrays together so they stay parallel, and returns the new vertex's index for
// the triangles. The colours stay empty.
uint32_t add_vertex(Mesh& m, glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    return static_cast<uint32_t>(m.positions.size() - 1);
}

void add_triangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
    m.indices.insert(m.indices.end(), {a, b, c});
}

// Places a 0..1 uv inside rect, given as left, top, right, bottom. With rect (0.5, 0, 1, 0.5), uv
// (0.5, 1) becomes (0.75, 0.5).
glm::vec2 map_uv(glm::vec4 rect, glm::vec2 uv) {
    return {glm::mix(rect.x, rect.z, uv.x), glm::mix(rect.y, rect.w, uv.y)};
}

}  // namespace

// Profile points are (radius, height). The surface faces right of the direction of travel, so a
// profile drawn from bottom to top faces away from the axis and one drawn downwards faces towards
// it. A sweep short of a full turn leaves its two cut ends open.
std::shared_ptr<Mesh> make_lathe(std::span<const glm::vec2> profile_in, const LatheOptions& opt) {
    auto mesh = std::make_shared<Mesh>();
    // Repeated points would give segments without a direction.
    std::vector<glm::vec2> profile;
    // Compares with the last point kept, not the last one read, so a run of tiny steps is thinned
    // out instead of vanishing altogether.
    for (auto p : profile_in)
        if (profile.empty() || glm::length(p - profile.back()) > 1e-7f) profile.push_back(p);
    // One distinct point or none has no segment to revolve: the result is a mesh without vertices,
    // not null.
    if (profile.size() < 2) return finish(mesh);

    const int n_seg = static_cast<int>(profile.size()) - 1;
    const int around = std::max(3, opt.segments);
    std::vector<glm::vec2> seg_normal(n_seg);
    std::vector<float> arc(profile.size(), 0.0f);
    for (int i = 0; i < n_seg; ++i) {
        const glm::vec2 d = glm::normalize(profile[i + 1] - profile[i]);
        seg_normal[i] = {d.y, -d.x};  // right of the direction of travel
        // Length along the profile up to each point, which later spaces v evenly. Points (1, 0),
        // (1, 3), (0, 3) give arc 0, 3, 4 and so v 0, 0.75, 1.
        arc[i + 1] = arc[i] + glm::length(profile[i + 1] - profile[i]);
    }
    const float total = std::max(arc.back(), 1e-9f);
    // Comparing cosines avoids an acos per joint; a larger dot product means a smaller turn. At 30
    // degrees the limit is about 0.866, so a 20 degree turn is smoothed and a right angle stays
    // sharp.
    const float cos_crease = std::cos(glm::radians(opt.crease_degrees));

    // The normal a segment uses at one of its ends: shared with the neighbour unless the
    // profile turns sharply there.
    auto end_normal = [&](int seg, bool at_start) -> glm::vec2 {
        const int nb = at_start ? seg - 1 : seg + 1;
        const int point = at_start ? seg : seg + 1;
        glm::vec2 n = seg_normal[seg];
        // Both segments at a joint compute the same average, so their separate vertices shade as
        // one surface. The range check leaves the first and last point of the profile without a
        // neighbour, even if the two coincide.
        if (nb >= 0 && nb < n_seg && glm::dot(seg_normal[nb], n) >= cos_crease)
            n = glm::normalize(seg_normal[nb] + n);
        // On the axis a smooth surface faces straight along it (the top of a dome).
        if (profile[point].x <= kAxisEpsilon && std::abs(n.y) >= cos_crease)
            n = {0.0f, n.y > 0 ? 1.0f : -1.0f};
        return n;
    };

    const float start = glm::radians(opt.start_degrees);
    // More than a full turn would lay the surface over itself. A negative sweep is allowed and
    // goes round the other way.
    const float sweep = glm::radians(std::clamp(opt.sweep_degrees, -360.0f, 360.0f));
    // Turns a profile vector about Y, for positions and normals alike: (2, 1) at 90 degrees lands
    // on (0, 1, -2).
    auto revolve = [&](glm::vec2 v, float phi) {
        return glm::vec3(v.x * std::cos(phi), v.y, -v.x * std::sin(phi));
    };

    for (int s = 0; s < n_seg; ++s) {
        const glm::vec2 p0 = profile[s], p1 = profile[s + 1];
        const bool pole0 = p0.x <= kAxisEpsilon, pole1 = p1.x <= kAxisEpsilon;
        if (pole0 && pole1) continue;  // a segment along the axis has no surface
        const glm::vec2 n0 = end_normal(s, true), n1 = end_normal(s, false);
        const float v0 = arc[s] / total, v1 = arc[s + 1] / total;
        // Each segment gets its own two rings, start and end points interleaved, so a sharp joint
        // can hold two normals. The loop runs to `around` inclusive: the last column repeats the
        // first one's place on a full turn, but with u = 1 instead of 0.
        const uint32_t base = static_cast<uint32_t>(mesh->positions.size());
        for (int j = 0; j <= around; ++j) {
            // Pole vertices sit at the middle of their wedge so its texture does not shear.
            const float f0 = pole0 ? std::min(j + 0.5f, float(around)) / around : float(j) / around;
            // With 4 steps the pole vertices sit at 0.125, 0.375, 0.625 and 0.875. The fifth is
            // clamped to 1 and belongs to no triangle; it only keeps two vertices in every column.
            const float f1 = pole1 ? std::min(j + 0.5f, float(around)) / around : float(j) / around;
            const float phi0 = start + sweep * f0, phi1 = start + sweep * f1;
            add_vertex(*mesh, revolve(p0, phi0), glm::normalize(revolve(n0, phi0)), {f0, v0});
            add_vertex(*mesh, revolve(p1, phi1), glm::normalize(revolve(n1, phi1)), {f1, v1});
        }
        for (int j = 0; j < around; ++j) {
            // a = (j, start), b = (j + 1, start), c = (j + 1, end), d = (j, end); on the axis
            // the wedge's own pole vertex closes a single triangle.
            const uint32_t a = base + 2 * j, d = a + 1, b = a + 2, c = a + 3;
            auto tri = [&](uint32_t x, uint32_t y, uint32_t z) {
                // Turning the other way round puts the outside on the other side.
                if (sweep < 0)
                    add_triangle(*mesh, x, z, y);
                else
                    add_triangle(*mesh, x, y, z);
            };
            // At a pole a and b share one place, so triangle a, b, c would have no area; the
            // branch below drops its counterpart at the other end.
            if (pole0) {
                tri(a, c, d);
            } else if (pole1) {
                tri(a, b, d);
            } else {
                tri(a, b, c);
                tri(a, c, d);
            }
        }
    }
    return finish(mesh);
}

// Centred on the origin, with four vertices per face (24 in all) so that every face keeps its flat
// normal and a whole texture.
std::shared_ptr<Mesh> make_box(glm::vec3 size) {
    auto mesh = std::make_shared<Mesh>();
    const glm::vec3 h = size * 0.5f;
    struct Face {
        glm::vec3 n, right, up;
    };
    // In each row right x up equals n; the winding below faces outwards only while that holds.
    static const Face kFaces[6] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    for (const Face& f : kFaces) {
        // The axes are unit vectors, so multiplying by h picks out the half extent along each. For
        // size (2, 4, 6) the +X face has c = (1, 0, 0), r = (0, 0, -3) and u = (0, 2, 0), and its
        // first corner is (1, -2, 3).
        const glm::vec3 c = f.n * h, r = f.right * h, u = f.up * h;
        const uint32_t a = add_vertex(*mesh, c - r - u, f.n, {0, 1});
        add_vertex(*mesh, c + r - u, f.n, {1, 1});
        add_vertex(*mesh, c + r + u, f.n, {1, 0});
        add_vertex(*mesh, c - r + u, f.n, {0, 0});
        add_triangle(*mesh, a, a + 1, a + 2);
        add_triangle(*mesh, a, a + 2, a + 3);
    }
    return finish(mesh);
}

// Centred on the origin with its axis along Y. The side and the caps share no vertices, which
// keeps the rims sharp.
std::shared_ptr<Mesh> make_cylinder(float radius, float height, const CylinderOptions& opt) {
    auto mesh = std::make_shared<Mesh>();
    const int n = std::max(3, opt.segments);
    const float y0 = -height * 0.5f, y1 = height * 0.5f;
    auto radial = [&](int j) {
        const float phi = glm::two_pi<float>() * j / n;
        return glm::vec3(std::cos(phi), 0.0f, -std::sin(phi));
    };
    const uint32_t side = static_cast<uint32_t>(mesh->positions.size());
    // Column n lies on column 0 but has u = 1; without it the last strip would run the texture
    // backwards from (n - 1) / n to 0.
    for (int j = 0; j <= n; ++j) {
        const glm::vec3 r = radial(j);
        const float u = float(j) / n;
        add_vertex(*mesh, r * radius + glm::vec3(0, y0, 0), r, map_uv(opt.side_uv, {u, 1.0f}));
        add_vertex(*mesh, r * radius + glm::vec3(0, y1, 0), r, map_uv(opt.side_uv, {u, 0.0f}));
    }
    for (int j = 0; j < n; ++j) {
        const uint32_t a = side + 2 * j, d = a + 1, b = a + 2, c = a + 3;
        add_triangle(*mesh, a, b, c);
        add_triangle(*mesh, a, c, d);
    }
    if (opt.caps) {
        for (int top = 0; top < 2; ++top) {
            const float y = top ? y1 : y0;
            const glm::vec3 normal{0.0f, top ? 1.0f : -1.0f, 0.0f};
            const glm::vec4 rect = top ? opt.top_uv : opt.bottom_uv;
            // Seen from outside the cap shows its texture upright and unmirrored.
            auto cap_uv = [&](glm::vec3 r) {
                return map_uv(rect,
                              {0.5f + 0.5f * r.x, top ? 0.5f + 0.5f * r.z : 0.5f - 0.5f * r.z});
            };
            // Each cap is a fan: the centre comes first and rim vertex j follows at centre + 1 +
            // j, which the triangles below count on.
            const uint32_t centre =
                add_vertex(*mesh, {0, y, 0}, normal, map_uv(rect, {0.5f, 0.5f}));
            for (int j = 0; j <= n; ++j) {
                const glm::vec3 r = radial(j);
                add_vertex(*mesh, r * radius + glm::vec3(0, y, 0), normal, cap_uv(r));
            }
            for (int j = 0; j < n; ++j) {
                const uint32_t a = centre + 1 + j;
                // Rim angles run counter-clockwise seen from above, so the bottom cap, seen from
                // below, needs the opposite order.
                if (top)
                    add_triangle(*mesh, centre, a, a + 1);
                else
                    add_triangle(*mesh, centre, a + 1, a);
            }
        }
    }
    return finish(mesh);
}

// A grid of r + 1 rows from the top pole to the bottom one, each with n + 1 vertices, the last
// repeating the first for the seam.
std::shared_ptr<Mesh> make_sphere(float radius, int segments, int rings) {
    auto mesh = std::make_shared<Mesh>();
    // At least two rings, so the top and bottom rows of triangles are different rows: with one, i
    // == 0 and i == r - 1 would both hold and the bottom case would never run.
    const int n = std::max(3, segments), r = std::max(2, rings);
    for (int i = 0; i <= r; ++i) {
        const float theta = glm::pi<float>() * i / r;
        for (int j = 0; j <= n; ++j) {
            // Pole vertices sit at the middle of their wedge so the texture does not shear.
            const bool pole = i == 0 || i == r;
            const float u = (pole ? std::min(j + 0.5f, float(n)) : float(j)) / n;
            const float phi = glm::two_pi<float>() * u;
            const glm::vec3 dir{std::sin(theta) * std::cos(phi), std::cos(theta),
                                -std::sin(theta) * std::sin(phi)};
            // The exact axis is used at the poles because sin(pi) in floats is not quite zero.
            const glm::vec3 nrm = pole ? glm::vec3(0, i == 0 ? 1.0f : -1.0f, 0) : dir;
            add_vertex(*mesh, pole ? nrm * radius : dir * radius, nrm, {u, float(i) / r});
        }
    }
    const uint32_t row = static_cast<uint32_t>(n + 1);
    for (int i = 0; i < r; ++i)
        for (int j = 0; j < n; ++j) {
            // a is the upper left corner of the cell, b lies below it, c below right and d right.
            // At the top a and d are the same point, at the bottom b and c, so those rows take one
            // triangle per cell: 2n(r - 1) in total.
            const uint32_t a = i * row + j, b = (i + 1) * row + j, c = b + 1, d = a + 1;
            if (i == 0) {
                add_triangle(*mesh, a, b, c);
            } else if (i == r - 1) {
                add_triangle(*mesh, a, b, d);
            } else {
                add_triangle(*mesh, a, b, c);
                add_triangle(*mesh, a, c, d);
            }
        }
    return finish(mesh);
}

// The ring lies flat around Y. `major` reaches from the origin to the middle of the tube and
// `minor` is the tube's own radius: 2 and 0.5 span radii 1.5 to 2.5.
std::shared_ptr<Mesh> make_torus(float major, float minor, int segments, int sides) {
    auto mesh = std::make_shared<Mesh>();
    const int n = std::max(3, segments), s = std::max(3, sides);
    for (int j = 0; j <= n; ++j) {
        const float phi = glm::two_pi<float>() * j / n;
        const glm::vec3 radial{std::cos(phi), 0.0f, -std::sin(phi)};
        for (int k = 0; k <= s; ++k) {
            const float psi = glm::two_pi<float>() * k / s;
            // psi = 0 points away from the axis and a quarter turn points up, so v starts at the
            // outer rim and climbs over the top.
            const glm::vec3 nrm = radial * std::cos(psi) + glm::vec3(0, std::sin(psi), 0);
            add_vertex(*mesh, radial * major + nrm * minor, nrm, {float(j) / n, float(k) / s});
        }
    }
    // Vertices are stored one tube circle after another, s + 1 in each, so stepping round the ring
    // adds col and stepping round the tube adds 1.
    const uint32_t col = static_cast<uint32_t>(s + 1);
    for (int j = 0; j < n; ++j)
        for (int k = 0; k < s; ++k) {
            const uint32_t a = j * col + k, b = (j + 1) * col + k, c = b + 1, d = a + 1;
            add_triangle(*mesh, a, b, c);
            add_triangle(*mesh, a, c, d);
        }
    return finish(mesh);
}

// Lies in the XZ plane, centred and facing +Y, with v growing towards +Z. Two divisions give 9
// vertices and 8 triangles.
std::shared_ptr<Mesh> make_plane(float width, float depth, int divisions) {
    auto mesh = std::make_shared<Mesh>();
    const int d = std::max(1, divisions);
    for (int k = 0; k <= d; ++k)
        for (int i = 0; i <= d; ++i) {
            const float u = float(i) / d, v = float(k) / d;
            add_vertex(*mesh, {(u - 0.5f) * width, 0.0f, (v - 0.5f) * depth}, {0, 1, 0}, {u, v});
        }
    const uint32_t row = static_cast<uint32_t>(d + 1);
    for (int k = 0; k < d; ++k)
        for (int i = 0; i < d; ++i) {
            // e is the corner towards +Z; going a, e, c is what turns the front upwards. With 2
            // divisions the last cell has a = 4, b = 5, c = 8, e = 7.
            const uint32_t a = k * row + i, b = a + 1, c = a + row + 1, e = a + row;
            add_triangle(*mesh, a, e, c);
            add_triangle(*mesh, a, c, b);
        }
    return finish(mesh);
}

// Stands upright in the XY plane, centred and facing +Z. The lower corners take v = 1 because v
// grows downwards.
std::shared_ptr<Mesh> make_quad(float width, float height) {
    auto mesh = std::make_shared<Mesh>();
    const float w = width * 0.5f, h = height * 0.5f;
    const glm::vec3 n{0, 0, 1};
    add_vertex(*mesh, {-w, -h, 0}, n, {0, 1});
    add_vertex(*mesh, {w, -h, 0}, n, {1, 1});
    add_vertex(*mesh, {w, h, 0}, n, {1, 0});
    add_vertex(*mesh, {-w, h, 0}, n, {0, 0});
    add_triangle(*mesh, 0, 1, 2);
    add_triangle(*mesh, 0, 2, 3);
    return finish(mesh);
}

// Bakes each part's transform and colour into one mesh, in the order given. Parts without a mesh
// are skipped, and the sources are left unchanged.
std::shared_ptr<Mesh> merge_meshes(std::span<const MeshPart> parts) {
    auto mesh = std::make_shared<Mesh>();
    // Decided before any vertex is copied, because colours must be absent or present for every
    // vertex. If one part needs them, the uncoloured parts are filled with white times their own
    // colour.
    bool colors = false;
    for (const auto& part : parts)
        if (part.mesh && (!part.mesh->colors.empty() || part.color != glm::vec4(1.0f)))
            colors = true;
    for (const auto& part : parts) {
        if (!part.mesh) continue;
        const Mesh& src = *part.mesh;
        // The source's indices start at 0, so they are shifted by the vertices already merged:
        // after a 24-vertex box, index 3 becomes 27.
        const uint32_t base = static_cast<uint32_t>(mesh->positions.size());
        // The inverse transpose keeps normals perpendicular under uneven scaling. Stretching x by
        // 2 turns (1, 1, 0) into (0.5, 1, 0), where the plain matrix would give (2, 1, 0). Lengths
        // change, hence the division below.
        const glm::mat3 normal_matrix = glm::transpose(glm::inverse(glm::mat3(part.transform)));
        for (size_t i = 0; i < src.positions.size(); ++i) {
            mesh->positions.push_back(
                glm::vec3(part.transform * glm::vec4(src.positions[i], 1.0f)));
            const glm::vec3 nrm =
                i < src.normals.size() ? normal_matrix * src.normals[i] : glm::vec3(0, 1, 0);
            const float len = glm::length(nrm);
            mesh->normals.push_back(len > 1e-12f ? nrm / len : glm::vec3(0, 1, 0));
            // Short or empty source arrays are padded, so normals and uvs stay as long as
            // positions.
            mesh->uvs.push_back(i < src.uvs.size() ? src.uvs[i] : glm::vec2(0.0f));
            if (colors)
                mesh->colors.push_back((i < src.colors.size() ? src.colors[i] : glm::vec4(1.0f)) *
                                       part.color);
        }
        // A mirroring transform turns the triangles inside out unless they are flipped back.
        const bool mirrored = glm::determinant(glm::mat3(part.transform)) < 0.0f;
        for (size_t i = 0; i + 2 < src.indices.size(); i += 3) {
            const uint32_t a = base + src.indices[i], b = base + src.indices[i + 1],
                           c = base + src.indices[i + 2];
            if (mirrored)
                add_triangle(*mesh, a, c, b);
            else
                add_triangle(*mesh, a, b, c);
        }
    }
    return finish(mesh);
}

}  // namespace plat
