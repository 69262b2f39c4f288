#include "scenes/chip_stacks.h"

#include <algorithm>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture.h"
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
    int face;  // index into the faces
};

// 64-bit FNV-1a.
struct Sum {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
};

// Slots of the face table a row.
constexpr int kSlotsWide = 64;
// Each chip's picture keeps clear of its slot's ends by this much of v, so that rounding
// across a band never shows a sliver of the chip next to it (or of the next stack's top).
constexpr float kSlotMargin = 0.01f;

// Moves the v of the vertices from `first` on, which run 0..`chips`, into the slots from
// `slot` on.
void IntoSlots(plat::Mesh& mesh, size_t first, int slot, int chips) {
    const float n = static_cast<float>(chips);
    for (size_t i = first; i < mesh.uvs.size(); ++i)
        mesh.uvs[i].y =
            static_cast<float>(slot) + kSlotMargin + mesh.uvs[i].y * (n - 2 * kSlotMargin) / n;
}

}  // namespace

std::shared_ptr<plat::Texture> ChipStacks::Atlas(
    const std::vector<std::shared_ptr<plat::Texture>>& pictures) {
    int w = 1, h = 1;
    for (const auto& p : pictures)
        if (p) {
            w = std::max(w, p->width());
            h = std::max(h, p->height());
        }
    const int rows = std::max(1, static_cast<int>(pictures.size()));
    auto atlas = plat::Texture::deferred(w, h * rows, [pictures, w, h] {
        std::vector<uint8_t> out(
            static_cast<size_t>(w) * h * 4 * std::max<size_t>(1, pictures.size()), 0);
        for (size_t r = 0; r < pictures.size(); ++r) {
            const auto& p = pictures[r];
            if (!p) continue;
            const bool kept = p->has_pixels();
            p->ensure_pixels();
            const int pw = std::min(w, p->width()), ph = std::min(h, p->height());
            if (p->pixels.size() >= static_cast<size_t>(p->width()) * p->height() * 4)
                for (int y = 0; y < ph; ++y)
                    std::memcpy(&out[((r * h + y) * w) * 4],
                                &p->pixels[static_cast<size_t>(y) * p->width() * 4],
                                static_cast<size_t>(pw) * 4);
            // The atlas holds the picture now.
            if (!kept) p->release_pixels();
        }
        return out;
    });
    atlas->name = "chip faces";
    // Known by its faces, it is kept in the picture cache like they are, and later runs read
    // it whole instead of unpacking every face to make it again.
    std::string key = "chip faces";
    for (const auto& p : pictures) {
        if (!p || p->cache_key.empty()) return atlas;
        key += " " + p->cache_key + "@" + std::to_string(p->width()) + "x" +
               std::to_string(p->height());
    }
    atlas->cache_key = key;
    return atlas;
}

void ChipStacks::use_faces() {
    if (!drawn) return;
    // A copy of the stacks shares the atlas (it never changes) but not the table of slots.
    std::shared_ptr<plat::Texture> atlas;
    if (drawn->material && drawn->material->atlas_rows > 0) atlas = drawn->material->texture;
    if (!atlas) {
        std::vector<std::shared_ptr<plat::Texture>> pictures;
        for (const auto& f : faces) pictures.push_back(f ? f->texture : nullptr);
        atlas = Atlas(pictures);
    }
    auto m = plat::Material::make("chip stacks", {1, 1, 1, 1}, atlas);
    if (!faces.empty() && faces.front()) {
        m->specular = faces.front()->specular;
        m->shininess = faces.front()->shininess;
    }
    m->atlas_rows = static_cast<int>(std::min<size_t>(faces.size(), 256));
    m->atlas_slots = std::make_shared<plat::Texture>(kSlotsWide, 1, glm::u8vec4{0, 0, 0, 255});
    m->atlas_slots->filter = plat::TextureFilter::Nearest;
    m->atlas_slots->name = "chip stack slots";
    drawn->material = m;
    made_ = m.get();
    built_ = false;
}

void ChipStacks::prepare_render() {
    if (!game || !drawn) return;
    if (!drawn->material || drawn->material.get() != made_) use_faces();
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
                if (faces[i] && faces[i] == script->chipRenderer->material) {
                    face = static_cast<int>(i);
                    break;
                }
        if (face < 0) continue;
        const glm::mat4& m = chip->world_matrix();
        placed.push_back({stack, m[3].y, &m, face});
        sum.bytes(&stack, sizeof stack);
        sum.bytes(&face, sizeof face);
        sum.bytes(glm::value_ptr(m), sizeof(glm::mat4));
    }
    if (built_ && sum.h == drawn_sum_) return;
    drawn_sum_ = sum.h;
    built_ = true;

    plat::Mesh built;
    std::vector<uint8_t> table;  // the face of each slot
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        if (a.stack != b.stack) return a.stack < b.stack;
        return a.y < b.y;
    });
    for (size_t first = 0; first < placed.size();) {
        size_t end = first;
        while (end < placed.size() && placed[end].stack == placed[first].stack) ++end;
        // The stack's slots, top chip first: the band's v runs down from the top.
        const int slot = static_cast<int>(table.size());
        const int chips = static_cast<int>(end - first);
        for (size_t i = end; i-- > first;) table.push_back(static_cast<uint8_t>(placed[i].face));
        size_t from = built.uvs.size();
        AppendChipBand(built, *placed[first].matrix, *placed[end - 1].matrix, height, radius,
                       chips);
        IntoSlots(built, from, slot, chips);
        from = built.uvs.size();
        AppendChipFace(built, *placed[end - 1].matrix, radius, height);
        IntoSlots(built, from, slot, 1);
        first = end;
    }

    plat::Material& look = *drawn->material;
    const int rows_needed =
        std::max(1, static_cast<int>((table.size() + kSlotsWide - 1) / kSlotsWide));
    if (!look.atlas_slots || look.atlas_slots->height() < rows_needed) {
        look.atlas_slots =
            std::make_shared<plat::Texture>(kSlotsWide, rows_needed, glm::u8vec4{0, 0, 0, 255});
        look.atlas_slots->filter = plat::TextureFilter::Nearest;
        look.atlas_slots->name = "chip stack slots";
    }
    std::vector<uint8_t>& texels = look.atlas_slots->pixels;
    bool changed = false;
    for (size_t k = 0; k * 4 < texels.size(); ++k) {
        const uint8_t face = k < table.size() ? table[k] : 0;
        if (texels[k * 4] != face) {
            texels[k * 4] = face;
            changed = true;
        }
    }
    if (changed) look.atlas_slots->mark_changed();

    if (!drawn->mesh) drawn->mesh = std::make_shared<plat::Mesh>();
    plat::Mesh& shown = *drawn->mesh;
    if (shown.positions != built.positions || shown.uvs != built.uvs ||
        shown.indices != built.indices) {
        shown.positions = std::move(built.positions);
        shown.normals = std::move(built.normals);
        shown.uvs = std::move(built.uvs);
        shown.indices = std::move(built.indices);
        shown.mark_changed();
    }
    drawn->object().set_active(!shown.indices.empty());
}

void ChipStacks::remap(const plat::CloneMap& map) {
    drawn = map.map(drawn);
    made_ = nullptr;
}

}  // namespace scenes
