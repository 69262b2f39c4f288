// The roulette table: its body, the printed felt and the 157 touchable bet areas.

#include <string>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"
#include "scenes/art.h"
#include "scenes/felt_geometry.h"
#include "scenes/meshes.h"
#include "scenes/scene_parts.h"
#include "table/bet_areas.h"
#include "table/game_controller.h"
#include "table/layout.h"

namespace scenes {
namespace {

// The body around the felt, metres.
constexpr float kRailRadius = 0.045f;
constexpr float kRailCorner = 0.12f;
constexpr float kBodyDepth = 0.07f;
constexpr float kLegRadius = 0.045f;
// Markers float just above the felt, below any chip.
constexpr float kMarkerLift = 0.0012f;
// A marker is a little smaller than its cell, so neighbouring lit cells read as separate.
constexpr float kMarkerInset = 0.004f;
// The keyboard cursor's ring, metres: around a chip, lying on the felt.
constexpr float kCursorRadius = 0.043f;
constexpr float kCursorTube = 0.0035f;

std::shared_ptr<plat::Material> Wood() {
    auto m = plat::Material::make("wood", {1, 1, 1, 1}, art::WoodTexture());
    m->specular = 0.45f;
    m->shininess = 48.0f;
    return m;
}

plat::Object& Mesh(plat::Scene& scene, std::string name, plat::Object* parent,
                   std::shared_ptr<plat::Mesh> mesh, std::shared_ptr<plat::Material> material,
                   glm::vec3 position = glm::vec3(0.0f)) {
    plat::Object& o = scene.create(std::move(name), parent);
    o.set_local_position(position);
    o.add<plat::MeshRenderer>(std::move(mesh), std::move(material));
    return o;
}

// The glowing marker over a rectangle of the felt, hidden until a touch or a win lights it.
plat::Object& Marker(plat::Scene& scene, plat::Object& area, const FeltRect& rect,
                     const std::shared_ptr<plat::Material>& material,
                     const char* name = "HighLight") {
    const glm::vec2 size = rect.size() - glm::vec2(2.0f * kMarkerInset);
    const glm::vec2 offset =
        rect.centre() - glm::vec2(area.local_position().x, area.local_position().z);
    plat::Object& m = Mesh(scene, name, &area, plat::make_plane(size.x, size.y), material,
                           {offset.x, kMarkerLift, offset.y});
    m.get<plat::MeshRenderer>()->render_order = 1;
    m.set_active(false);
    return m;
}

void BuildBody(plat::Scene& scene, plat::Object& table) {
    const glm::vec2 felt = art::FeltSize();
    const glm::vec2 centre = LayoutBounds().centre();
    auto felt_material = plat::Material::make("felt", {1, 1, 1, 1}, art::FeltTexture());
    felt_material->specular = 0.04f;
    felt_material->shininess = 4.0f;
    Mesh(scene, "Felt", &table, plat::make_plane(felt.x, felt.y), felt_material,
         {centre.x, 0.0f, centre.y});

    const auto wood = Wood();
    const glm::vec2 rail = felt + glm::vec2(2.0f * kRailRadius * 0.6f);
    Mesh(scene, "Rail", &table, RailMesh(rail, kRailCorner, kRailRadius), wood,
         {centre.x, 0.0f, centre.y});
    const glm::vec2 body = rail + glm::vec2(2.0f * kRailRadius);
    Mesh(scene, "Body", &table, RoundedSlabMesh(body, kRailCorner + kRailRadius, kBodyDepth), wood,
         {centre.x, -0.002f, centre.y});

    // The table top stops touches that miss every bet area (they bet nothing). It lies under
    // the areas' boxes, clear of them.
    constexpr float kTopBelow = 0.02f;
    plat::Object& top = scene.create("TableTop", &table);
    top.set_local_position({centre.x, -kTopBelow - 0.5f * kBodyDepth, centre.y});
    top.add<plat::Collider>(plat::Shape::box({0.5f * body.x, 0.5f * kBodyDepth, 0.5f * body.y}));

    auto lacquer = plat::Material::make("lacquer", {0.09f, 0.06f, 0.05f, 1.0f});
    lacquer->specular = 0.6f;
    lacquer->shininess = 64.0f;
    const glm::vec2 leg = body * 0.5f - glm::vec2(0.16f);
    const float legHeight = -kFloorY - kBodyDepth;
    int n = 0;
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
            Mesh(scene, "Leg" + std::to_string(n++), &table,
                 plat::make_cylinder(kLegRadius, legHeight, {.segments = 24}), lacquer,
                 {centre.x + sx * leg.x, kFloorY + 0.5f * legHeight, centre.y + sz * leg.y});

    auto carpet = plat::Material::make("carpet", {1, 1, 1, 1}, art::CarpetTexture());
    carpet->specular = 0.0f;
    // The carpet's pattern repeats every 0.7 m.
    const glm::vec2 floor{40.0f, 30.0f};
    auto floorMesh = plat::make_plane(floor.x, floor.y);
    for (auto& uv : floorMesh->uvs) uv *= floor / 0.7f;
    floorMesh->mark_changed();
    Mesh(scene, "Floor", &table, floorMesh, carpet, {-0.8f, kFloorY, 0.0f});
}

}  // namespace

void BuildTable(SceneContext& ctx) {
    plat::Scene& scene = ctx.scene;
    plat::Object& table = scene.create("Table");
    table.set_local_position({0.0f, kFeltHeight, 0.0f});
    BuildBody(scene, table);

    auto glow = plat::Material::make("marker", {1.0f, 0.84f, 0.40f, 0.85f}, art::MarkerTexture());
    glow->transparent = true;
    glow->unlit = true;

    plat::Object& layout = scene.create("Layout", &table);
    const auto& areas = table::BetAreas();
    std::vector<plat::Object*> cellMarkers(37, nullptr);
    // The slots light a cell through a marker of their own on it, so clearing the table (which
    // puts out every slot's markers) leaves the winning cell lit until the next touch.
    std::vector<plat::Object*> slotMarkers(37, nullptr);
    std::vector<LayoutSlot*> slotOf(areas.size(), nullptr);
    ctx.game.layoutNumbers.assign(37, nullptr);
    ctx.game.highLights.clear();

    for (size_t i = 0; i < areas.size(); ++i) {
        const table::BetArea& area = areas[i];
        const AreaHitBox hit = HitBoxOf(area);
        plat::Object& o = scene.create(area.name, &layout);
        const glm::vec2 c = hit.rect.centre();
        o.set_local_position({c.x, 0.0f, c.y});
        auto& collider = o.add<plat::Collider>(
            plat::Shape::box({0.5f * hit.rect.size().x, 0.5f * hit.top, 0.5f * hit.rect.size().y}));
        collider.set_center({0.0f, 0.5f * hit.top, 0.0f});

        if (area.kind == table::BetKind::Number) {
            const int n = area.numbers.front();
            o.set_tag(kNumbersTag);
            // The cell's first child is its marker: LayoutNumber takes it at wake.
            cellMarkers[static_cast<size_t>(n)] = &Marker(scene, o, hit.rect, glow);
            slotMarkers[static_cast<size_t>(n)] =
                &Marker(scene, o, hit.rect, glow, "SlotHighLight");
            ctx.game.layoutNumbers[static_cast<size_t>(n)] = &o.add<LayoutNumber>();
            ctx.game.highLights.push_back(cellMarkers[static_cast<size_t>(n)]);
            ctx.game.highLights.push_back(slotMarkers[static_cast<size_t>(n)]);
            continue;
        }
        o.set_tag(kSlotsTag);
        auto& slot = o.add<LayoutSlot>();
        slot.multiplier = area.multiplier;
        slot.specialSlot = area.specialSlot();
        for (int n : area.numbers)
            slot.attachedHighLights.push_back(slotMarkers[static_cast<size_t>(n)]);
        if (slot.specialSlot) {
            plat::Object& own = Marker(scene, o, hit.rect, glow);
            slot.attachedHighLights.push_back(&own);
            ctx.game.highLights.push_back(&own);
        }
        slotOf[i] = &slot;
    }

    // The keyboard's cursor: a bright ring around the centre of the area it is on, wider than a
    // chip, so it shows on a lit and a covered area alike.
    auto cursorLook = plat::Material::make("layoutCursor", {0.55f, 0.95f, 1.0f, 0.95f});
    cursorLook->unlit = true;
    plat::Object& cursor = Mesh(scene, "layoutCursor", &layout,
                                plat::make_torus(kCursorRadius, kCursorTube, 48, 8), cursorLook,
                                {0.0f, kCursorTube, 0.0f});
    cursor.get<plat::MeshRenderer>()->render_order = 2;
    cursor.set_active(false);

    for (int n = 0; n <= 36; ++n) {
        auto& neighbours = ctx.game.layoutNumbers[static_cast<size_t>(n)]->neighboringSlots;
        for (int index : table::SlotsCovering(n))
            neighbours.push_back(slotOf[static_cast<size_t>(index)]);
    }
}

}  // namespace scenes
