/*
 * Builds the rail and the slab as new meshes, and appends chip edges and faces to a mesh that the
 * caller holds. All of them go through Builder, which keeps positions, normals and uvs parallel
 * and turns each triangle to face along its normals, so the shape code need not track winding.
 * Rail and slab share one rounded outline; its repeated first point lets a walk over neighbouring
 * pairs close the loop.
 */
#include "scenes/meshes.h"

#include <cmath>
#include <vector>

#include "platform/render/mesh.h"

namespace scenes {
namespace {

constexpr float kPi = 3.14159265358979f;

struct Builder {
    // Declared before mesh because members are initialised in this order and mesh is taken from
    // owned. It stays empty when the builder adds to someone else's mesh.
    std::shared_ptr<plat::Mesh> owned;
    plat::Mesh* mesh;

    Builder() : owned(std::make_shared<plat::Mesh>()), mesh(owned.get()) {}
    // Adds to a mesh that someone else holds.
    explicit Builder(plat::Mesh& m) : mesh(&m) {}

    uint32_t vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
        mesh->positions.push_back(p);
        mesh->normals.push_back(glm::normalize(n));
        mesh->uvs.push_back(uv);
        return static_cast<uint32_t>(mesh->positions.size() - 1);
    }
    // A triangle wound so that it faces the way its vertices' normals point.
    void triangle(uint32_t a, uint32_t b, uint32_t c) {
        const auto& p = mesh->positions;
        const auto& n = mesh->normals;
        const glm::vec3 face = glm::cross(p[b] - p[a], p[c] - p[a]);
        // A negative sum means the face points against its normals; swapping two corners reverses
        // it.
        if (glm::dot(face, n[a] + n[b] + n[c]) < 0.0f) std::swap(b, c);
        mesh->indices.insert(mesh->indices.end(), {a, b, c});
    }
    // The corners must follow one another around the edge, since the split runs from a to c.
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        triangle(a, b, c);
        triangle(a, c, d);
    }
    // Meant for a builder that made its own mesh. The appending functions do not call it, so
    // marking their mesh as changed is left to the caller.
    std::shared_ptr<plat::Mesh> done() {
        mesh->mark_changed();
        return owned;
    }
};

// Points of a rounded rectangle's outline in the xz plane, counter-clockwise seen from above,
// with their outward normals. The first point is repeated at the end to close the loop.
struct Outline {
    std::vector<glm::vec2> points, normals;
};

Outline RoundedRect(glm::vec2 size, float corner, int arc_steps = 10) {
    Outline o;
    // The corner radius must not exceed half the shorter side, or the centres cross over. Size {2,
    // 1} with corner 0.25 gives {0.75, 0.25} here and {0.75, 0.5} as the first point.
    const glm::vec2 half = size * 0.5f - glm::vec2(corner);
    // Corner centres in order, each with the angle its arc starts at.
    const glm::vec2 centres[4] = {
        {half.x, half.y}, {half.x, -half.y}, {-half.x, -half.y}, {-half.x, half.y}};
    const float starts[4] = {0.5f * kPi, 0.0f, -0.5f * kPi, -kPi};
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i <= arc_steps; ++i) {
            // Each arc ends at the angle where the next one starts, so both ends of a straight
            // side carry the same normal and it shades flat.
            const float a = starts[k] - 0.5f * kPi * static_cast<float>(i) / arc_steps;
            const glm::vec2 n{std::cos(a), std::sin(a)};
            o.points.push_back(centres[k] + n * corner);
            o.normals.push_back(n);
        }
    }
    o.points.push_back(o.points.front());
    o.normals.push_back(o.normals.front());
    return o;
}

}  // namespace

std::shared_ptr<plat::Mesh> RailMesh(glm::vec2 size, float corner, float radius) {
    Builder b;
    const Outline o = RoundedRect(size, corner);
    constexpr int kSection = 12;
    // The section runs from -27 to 207 degrees, 0 being outwards and 90 up, in 12 steps of 19.5.
    const float from = -0.15f * kPi, to = 1.15f * kPi;  // a little below the horizontal
    float along = 0.0f;
    std::vector<uint32_t> previous;
    for (size_t i = 0; i < o.points.size(); ++i) {
        if (i > 0) along += glm::length(o.points[i] - o.points[i - 1]);
        std::vector<uint32_t> ring;
        for (int j = 0; j <= kSection; ++j) {
            const float phi = from + (to - from) * static_cast<float>(j) / kSection;
            const glm::vec3 out{o.normals[i].x, 0.0f, o.normals[i].y};
            const glm::vec3 n = out * std::cos(phi) + glm::vec3(0, 1, 0) * std::sin(phi);
            const glm::vec3 p = glm::vec3(o.points[i].x, 0.0f, o.points[i].y) + n * radius;
            // One unit of u is the tube's full circumference, so the texture keeps its proportions
            // whatever the rail's length.
            ring.push_back(
                b.vertex(p, n, {along / (2.0f * radius * kPi), static_cast<float>(j) / kSection}));
        }
        if (!previous.empty())
            for (int j = 0; j < kSection; ++j)
                b.quad(previous[j], ring[j], ring[j + 1], previous[j + 1]);
        previous = std::move(ring);
    }
    return b.done();
}

std::shared_ptr<plat::Mesh> RoundedSlabMesh(glm::vec2 size, float corner, float depth) {
    Builder b;
    const Outline o = RoundedRect(size, corner);
    const uint32_t centre = b.vertex({0, 0, 0}, {0, 1, 0}, {0.5f, 0.5f});
    std::vector<uint32_t> top;
    for (const auto& p : o.points)
        top.push_back(
            b.vertex({p.x, 0, p.y}, {0, 1, 0}, {p.x / size.x + 0.5f, p.y / size.y + 0.5f}));
    for (size_t i = 0; i + 1 < top.size(); ++i) b.triangle(centre, top[i], top[i + 1]);
    float along = 0.0f;
    for (size_t i = 0; i + 1 < o.points.size(); ++i) {
        const glm::vec2 a = o.points[i], c = o.points[i + 1];
        const glm::vec3 na{o.normals[i].x, 0, o.normals[i].y},
            nc{o.normals[i + 1].x, 0, o.normals[i + 1].y};
        const float next = along + glm::length(c - a);
        // The sides get their own vertices: the top's normals point up and these outwards, which
        // keeps the edge between them sharp.
        const uint32_t a0 = b.vertex({a.x, 0, a.y}, na, {along, 0});
        const uint32_t a1 = b.vertex({a.x, -depth, a.y}, na, {along, 1});
        const uint32_t c0 = b.vertex({c.x, 0, c.y}, nc, {next, 0});
        const uint32_t c1 = b.vertex({c.x, -depth, c.y}, nc, {next, 1});
        b.quad(a0, a1, c1, c0);
        along = next;
    }
    return b.done();
}

void AppendChipBand(plat::Mesh& mesh, const glm::mat4& bottom, const glm::mat4& top, float top_y,
                    float radius, int chips, int segments) {
    Builder b(mesh);
    // The rotation of the bottom chip alone turns the normals, so a stack whose top is tilted
    // differently is shaded by its base.
    const glm::mat3 turn(bottom);
    uint32_t prev[2] = {};
    // One column more than there are segments: the last stands where the first does but has u = 1,
    // so the picture does not run backwards across the seam.
    for (int i = 0; i <= segments; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / segments;
        const glm::vec3 n{std::cos(a), 0, std::sin(a)};
        const glm::vec3 normal = turn * n;
        const float u = 0.5f + 0.5f * static_cast<float>(i) / segments;
        // The side's picture runs down one chip for each unit of v; its texture repeats.
        const uint32_t cur[2] = {
            b.vertex(glm::vec3(top * glm::vec4(n * radius + glm::vec3(0, top_y, 0), 1.0f)), normal,
                     {u, 0}),
            b.vertex(glm::vec3(bottom * glm::vec4(n * radius, 1.0f)), normal,
                     {u, static_cast<float>(chips)}),
        };
        if (i > 0) b.quad(prev[0], prev[1], cur[1], cur[0]);
        std::copy(cur, cur + 2, prev);
    }
}

void AppendChipFace(plat::Mesh& mesh, const glm::mat4& chip, float radius, float height,
                    int segments) {
    Builder b(mesh);
    const glm::vec3 up = glm::mat3(chip) * glm::vec3(0, 1, 0);
    const auto at = [&](glm::vec3 p) { return glm::vec3(chip * glm::vec4(p, 1.0f)); };
    const uint32_t centre = b.vertex(at({0, height, 0}), up, {0.25f, 0.5f});
    uint32_t prev = 0;
    for (int i = 0; i <= segments; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / segments;
        const glm::vec3 n{std::cos(a), 0, std::sin(a)};
        // The rim maps onto the disc in the texture's left half: angle 0 gives (0.5, 0.5), a
        // quarter turn (0.25, 1).
        const uint32_t cur = b.vertex(at(n * radius + glm::vec3(0, height, 0)), up,
                                      {0.25f + 0.25f * n.x, 0.5f + 0.5f * n.z});
        if (i > 0) b.triangle(centre, prev, cur);
        prev = cur;
    }
}

}  // namespace scenes
