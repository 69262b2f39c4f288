#include "scenes/chip_stacks.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/mesh_renderer.h"
#include "platform/scene/object.h"
#include "scenes/meshes.h"
#include "table/chip_script.h"
#include "table/game_controller.h"

namespace scenes {
namespace {

struct Placed {
    const void* stack;  // the area the chip lies on (itself when it lies on none)
    float y;            // height of its base, for the order in the stack
    const glm::mat4* matrix;
    int face;  // index into the faces, -1 for a material without a renderer
};

// 64-bit FNV-1a.
struct Sum {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
};

}  // namespace

void ChipStacks::prepare_render() {
    if (!game) return;
    std::vector<Placed> placed;
    Sum sum;
    for (plat::Object* chip : game->poolOfChips) {
        if (!chip || !chip->active_in_hierarchy()) continue;
        const ChipScript* script = chip->get<ChipScript>();
        const void* stack = chip;
        if (script && script->layoutSlot) stack = script->layoutSlot;
        if (script && script->layoutnumber) stack = script->layoutnumber;
        int face = -1;
        if (script && script->chipRenderer)
            for (size_t i = 0; i < faces.size(); ++i)
                if (faces[i] && faces[i]->material == script->chipRenderer->material) {
                    face = static_cast<int>(i);
                    break;
                }
        const glm::mat4& m = chip->world_matrix();
        placed.push_back({stack, m[3].y, &m, face});
        sum.bytes(&stack, sizeof stack);
        sum.bytes(&face, sizeof face);
        sum.bytes(glm::value_ptr(m), sizeof(glm::mat4));
    }
    if (built_ && sum.h == drawn_) return;
    drawn_ = sum.h;
    built_ = true;

    std::vector<plat::Mesh> meshes(faces.size());
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        if (a.stack != b.stack) return a.stack < b.stack;
        return a.y < b.y;
    });
    for (size_t first = 0; first < placed.size();) {
        size_t end = first;
        while (end < placed.size() && placed[end].stack == placed[first].stack) ++end;
        // Runs of one face, bottom up: each run's band reaches the chip above it, so a stack
        // that leans stays closed where the faces change.
        for (size_t run = first; run < end;) {
            size_t next = run;
            while (next < end && placed[next].face == placed[run].face) ++next;
            if (placed[run].face >= 0) {
                plat::Mesh& mesh = meshes[static_cast<size_t>(placed[run].face)];
                const bool top = next == end;
                AppendChipBand(mesh, *placed[run].matrix,
                               top ? *placed[next - 1].matrix : *placed[next].matrix,
                               top ? height : 0.0f, radius, static_cast<int>(next - run));
                if (top) AppendChipFace(mesh, *placed[next - 1].matrix, radius, height);
            }
            run = next;
        }
        first = end;
    }
    for (size_t i = 0; i < faces.size(); ++i) {
        plat::MeshRenderer* r = faces[i];
        if (!r) continue;
        plat::Mesh& built = meshes[i];
        if (!r->mesh) r->mesh = std::make_shared<plat::Mesh>();
        plat::Mesh& shown = *r->mesh;
        if (shown.positions != built.positions || shown.uvs != built.uvs ||
            shown.indices != built.indices) {
            shown.positions = std::move(built.positions);
            shown.normals = std::move(built.normals);
            shown.uvs = std::move(built.uvs);
            shown.indices = std::move(built.indices);
            shown.mark_changed();
        }
        r->object().set_active(!shown.indices.empty());
    }
}

void ChipStacks::remap(const plat::CloneMap& map) {
    for (auto*& f : faces) f = map.map(f);
}

}  // namespace scenes
