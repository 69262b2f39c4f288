#include "table/wheel/wheel_visuals.h"

#include <glm/gtc/matrix_transform.hpp>
#include <mutex>
#include <string>
#include <vector>

#include "platform/render/material.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/painter.h"
#include "platform/render/texture.h"
#include "platform/scene/scene.h"
#include "table/wheel/wheel_geometry.h"

using namespace wheel_geometry;

namespace {

constexpr glm::vec4 kRed{0.70f, 0.06f, 0.06f, 1.0f};
constexpr glm::vec4 kBlack{0.05f, 0.05f, 0.06f, 1.0f};
constexpr glm::vec4 kGreen{0.03f, 0.45f, 0.20f, 1.0f};
constexpr glm::vec4 kInk{0.97f, 0.95f, 0.88f, 1.0f};
// The number ring's texture: one cell per pocket around, the ring's width down.
constexpr int kRingTextureWidth = 2048;
constexpr int kRingTextureHeight = 64;

glm::vec4 PocketColour(int number) {
    return number == 0 ? kGreen : (IsRedNumber(number) ? kRed : kBlack);
}

// Painted once per program and shared by every wheel (the textures are never changed).
struct Art {
    std::shared_ptr<plat::Texture> wood, darkWood, ring;
};

std::shared_ptr<plat::Texture> Wood(glm::vec4 base, uint32_t seed) {
    plat::Painter p(256, 256, base);
    p.noise({0, 0}, {256, 256}, plat::NoiseKind::WoodGrain, 0.22f, 28.0f, seed);
    return p.to_texture(plat::TextureFilter::Mipmapped, plat::TextureWrap::Repeat);
}

// The ring's u runs around from +x toward -z (the mesh builder's way), so pocket slot s sits
// at u = 1 - s / 37; v runs from the rim inward. A number reads upright from outside the wheel
// with its top toward the hub, which in this texture is upside down and mirrored: each is
// painted turned half a turn and the whole picture is flipped left to right.
std::shared_ptr<plat::Texture> NumberRing() {
    const int w = kRingTextureWidth, h = kRingTextureHeight;
    plat::Painter p(w, h, kBlack);
    const float cell = static_cast<float>(w) / 37.0f;
    for (int slot = 0; slot < 37; ++slot) {
        const int number = kWheelOrder[slot];
        // Before the flip; after it the centre is at u = 1 - slot / 37.
        const float centre = static_cast<float>(slot) * cell;
        for (float shift : {-static_cast<float>(w), 0.0f, static_cast<float>(w)}) {
            const float x0 = centre + shift - cell * 0.5f, x1 = centre + shift + cell * 0.5f;
            if (x1 < 0 || x0 > static_cast<float>(w)) continue;
            p.fill_rect({x0, 0}, {x1, static_cast<float>(h)}, PocketColour(number));
            p.fill_rect({x0, 0}, {x0 + 1.5f, static_cast<float>(h)}, {0.8f, 0.7f, 0.4f, 1});
            plat::TextStyle style;
            style.size = 34.0f;
            style.weight = plat::FontWeight::Bold;
            style.color = kInk;
            p.text(std::to_string(number), {centre + shift, h * 0.5f}, style, 180.0f);
        }
    }
    auto ring = std::make_shared<plat::Texture>(w, h);
    ring->name = "wheel number ring";
    const auto& px = p.pixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = (static_cast<size_t>(y) * w + (w - 1 - x)) * 4;
            ring->set_pixel(x, y, {px[i], px[i + 1], px[i + 2], 255});
        }
    ring->mark_changed();
    ring->wrap = plat::TextureWrap::Repeat;
    return ring;
}

const Art& SharedArt() {
    static Art art;
    static std::once_flag once;
    std::call_once(once, [] {
        art.wood = Wood({0.45f, 0.24f, 0.11f, 1}, 3);
        art.darkWood = Wood({0.26f, 0.13f, 0.06f, 1}, 5);
        art.ring = NumberRing();
    });
    return art;
}

std::shared_ptr<plat::Material> Metal(const std::string& name, glm::vec4 colour) {
    auto m = plat::Material::make(name, colour);
    m->specular = 0.9f;
    m->shininess = 96.0f;
    return m;
}

void Show(plat::Object& o, std::shared_ptr<plat::Mesh> mesh, std::shared_ptr<plat::Material> m) {
    o.add<plat::MeshRenderer>(std::move(mesh), std::move(m));
}

glm::mat4 At(glm::vec3 p) {
    return glm::translate(glm::mat4(1.0f), p);
}

// Four turret variants the shop chooses between: chrome cross, gold spire, crystal ring, knob.
std::shared_ptr<plat::Mesh> Turret(int variant) {
    std::vector<plat::MeshPart> parts;
    switch (variant) {
        case 0:
            parts.push_back({plat::make_cylinder(0.012f, 0.05f), At({0, 0.025f, 0})});
            for (int arm = 0; arm < 4; ++arm) {
                const glm::mat4 turn =
                    glm::rotate(glm::mat4(1.0f), glm::radians(90.0f * arm), glm::vec3(0, 1, 0));
                parts.push_back(
                    {plat::make_box({0.07f, 0.008f, 0.008f}), turn * At({0.035f, 0.045f, 0})});
                parts.push_back({plat::make_sphere(0.009f), turn * At({0.072f, 0.045f, 0})});
            }
            parts.push_back({plat::make_sphere(0.014f), At({0, 0.062f, 0})});
            break;
        case 1: {
            const std::vector<glm::vec2> spire = {
                {0.0f, 0.0f}, {0.03f, 0.0f}, {0.018f, 0.02f}, {0.006f, 0.08f}, {0.0f, 0.09f}};
            parts.push_back({plat::make_lathe(spire)});
            parts.push_back({plat::make_sphere(0.01f), At({0, 0.09f, 0})});
            break;
        }
        case 2:
            parts.push_back({plat::make_cylinder(0.01f, 0.07f), At({0, 0.035f, 0})});
            parts.push_back({plat::make_torus(0.03f, 0.006f), At({0, 0.055f, 0})});
            parts.push_back({plat::make_sphere(0.012f), At({0, 0.075f, 0})});
            break;
        default:
            parts.push_back({plat::make_cylinder(0.02f, 0.02f), At({0, 0.01f, 0})});
            parts.push_back({plat::make_sphere(0.022f), At({0, 0.035f, 0})});
            break;
    }
    return plat::merge_meshes(parts);
}

}  // namespace

void AddWheelVisuals(plat::Scene& scene, const WheelObjects& w, const WheelOptions& o) {
    const Art& art = SharedArt();
    auto wood = plat::Material::make("wheel wood", glm::vec4(1), art.wood);
    wood->specular = 0.5f;
    wood->shininess = 64.0f;
    auto track = plat::Material::make("wheel track", glm::vec4(1), art.darkWood);
    track->specular = 0.7f;
    track->shininess = 96.0f;
    auto chrome = Metal("wheel chrome", {0.82f, 0.83f, 0.86f, 1});
    auto brass = Metal("wheel brass", {0.86f, 0.68f, 0.32f, 1});
    auto painted = plat::Material::make("wheel pockets", glm::vec4(1));
    painted->specular = 0.3f;
    auto ring = plat::Material::make("wheel number ring", glm::vec4(1), art.ring);
    ring->specular = 0.3f;
    auto ivory = Metal("ball", {0.96f, 0.95f, 0.92f, 1});

    // Bowl: the outside and the rim, then the track and apron the ball runs on.
    std::vector<glm::vec2> outside = {{kBowlOuterR, -0.02f}, {kBowlOuterR, RimY()}};
    for (glm::vec2 p : TrackLip()) outside.push_back(p);
    Show(scene.create("bowlBody", w.bowl), plat::make_lathe(outside, {.segments = 96}), wood);
    Show(scene.create("bowlTrack", w.bowl), plat::make_lathe(TrackAndApron(), {.segments = 96}),
         track);
    auto diamond = plat::make_box({0.010f, 0.008f, 0.024f});
    auto diamondAcross = plat::make_box({0.024f, 0.008f, 0.010f});
    int i = 0;
    for (plat::Object* d : w.bowl->find("diamonds")->children())
        Show(*d, i++ % 2 == 0 ? diamond : diamondAcross, brass);

    // Rotor: its side and cone in wood, the number ring, the coloured pockets, chrome frets.
    const std::vector<glm::vec2> side = {{RotorRim().x, 0.0f}, RotorRim()};
    const std::vector<glm::vec2> cone = {
        {kPocketInnerR, kPocketFloorY}, {0.176f, 0.034f}, {0.060f, 0.075f}, {0.0f, kHubTopY}};
    Show(scene.create("rotorSide", w.rotor), plat::make_lathe(side, {.segments = 96}), wood);
    Show(scene.create("rotorCone", w.rotor), plat::make_lathe(cone, {.segments = 96}), wood);
    const std::vector<glm::vec2> ringProfile = {RotorRim(), {0.235f, 0.036f}};
    Show(scene.create("numberRing", w.rotor),
         plat::make_lathe(ringProfile, {.segments = 37 * 3, .crease_degrees = 90.0f}), ring);
    std::vector<plat::MeshPart> pockets;
    const std::vector<glm::vec2> pocket = {{0.2352f, 0.036f},
                                           {kPocketOuterR + 0.0002f, kPocketFloorY + 0.0003f},
                                           {kPocketInnerR, kPocketFloorY + 0.0003f}};
    for (int slot = 0; slot < 37; ++slot) {
        plat::LatheOptions sector;
        sector.segments = 3;
        sector.start_degrees = PocketAngle(slot) - 180.0f / 37.0f;
        sector.sweep_degrees = 360.0f / 37.0f;
        pockets.push_back(
            {plat::make_lathe(pocket, sector), glm::mat4(1.0f), PocketColour(kWheelOrder[slot])});
    }
    Show(*w.rotor->find("pockets"), plat::merge_meshes(pockets), painted);
    const float fretHeight = kFretTopY - kPocketFloorY;
    auto fret = plat::make_box(
        {kPocketOuterR - kPocketInnerR + 0.004f, fretHeight, 2.0f * kFretHalfThickness});
    for (plat::Object* f : w.rotor->find("frets")->children()) Show(*f, fret, chrome);

    // Turrets: every variant made, the selected one shown (the shop swaps them).
    for (size_t t = 0; t < w.turrets->children().size(); ++t)
        Show(*w.turrets->children()[t], Turret(static_cast<int>(t)), t == 1 ? brass : chrome);

    Show(*w.ball, plat::make_sphere(o.ballRadius, 24, 12), ivory);
}
