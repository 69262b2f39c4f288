/*
 * Keeps what is derived from a mesh's arrays, its bounds, version and smooth normals, and hands
 * out ids from one process-wide counter.
 */
#include "platform/render/mesh.h"

#include <atomic>

#include "platform/render/resource_id.h"

namespace plat {
namespace {
// Atomic, so meshes made on different threads still get distinct ids.
std::atomic<uint64_t> next_resource_id{1};
}

uint64_t next_render_resource_id() {
    return next_resource_id.fetch_add(1);
}

Mesh::Mesh() : id_(next_render_resource_id()) {}

void Mesh::mark_changed() {
    ++version_;
    if (positions.empty()) {
        bounds_ = {};
        return;
    }
    // Starting from a real vertex keeps the origin out of the box: x values 5 to 7 give 5..7, not
    // 0..7.
    bounds_.min = bounds_.max = positions.front();
    for (const auto& p : positions) {
        bounds_.min = glm::min(bounds_.min, p);
        bounds_.max = glm::max(bounds_.max, p);
    }
}

// Leaves the version alone, so mark_changed() has to follow for the new normals to be uploaded.
void Mesh::recompute_normals() {
    normals.assign(positions.size(), glm::vec3(0.0f));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // The cross product's length is twice the area, which weights big faces more.
        const glm::vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (auto& n : normals) {
        const float len = glm::length(n);
        // A vertex that no triangle uses sums to zero; it gets +Y instead of a division by zero.
        n = len > 1e-12f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
    }
}

}  // namespace plat
