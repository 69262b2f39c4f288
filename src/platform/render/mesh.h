#pragma once
// Mesh: triangles in model space, shared between renderers (std::shared_ptr<Mesh>).
//
// Fill the arrays, then call mark_changed(): it recomputes the bounds and bumps the version,
// which is how the renderer knows to upload the mesh again. Triangles wind counter-clockwise
// seen from the front (outside). uv (0, 0) is the top left of a texture, v grows downwards.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace plat {

// Axis-aligned box in model space; empty when min > max.
struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 size() const { return max - min; }
    // Radius of the sphere around center() that holds the box.
    float radius() const { return glm::length(max - min) * 0.5f; }
};

class Mesh {
  public:
    Mesh();

    // One entry per vertex; normals are unit length, uvs and colours may be empty.
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec4> colors;  // multiplied with the material colour, sRGB 0..1
    // Three indices per triangle.
    std::vector<uint32_t> indices;

    // Call after editing the arrays: recomputes bounds and asks for a re-upload.
    void mark_changed();
    uint64_t version() const { return version_; }
    // Process-unique id, for caches of uploaded meshes.
    uint64_t id() const { return id_; }
    const Bounds& bounds() const { return bounds_; }

    size_t vertex_count() const { return positions.size(); }
    size_t triangle_count() const { return indices.size() / 3; }

    // Recomputes smooth normals from the triangles (area weighted).
    void recompute_normals();

  private:
    uint64_t id_;
    uint64_t version_ = 0;
    Bounds bounds_;
};

}  // namespace plat
