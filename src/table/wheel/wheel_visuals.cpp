/*
 * Draws a wheel whose objects already exist: it turns the profiles into lathe meshes, points their
 * uvs at places in one shared picture, merges them into one mesh for the bowl and one for the
 * rotor, and hangs each on a new object under the part it belongs to. The Map functions write a
 * mesh's uvs, so they run on each piece before the merge. The turrets and the ball get meshes and
 * materials of their own and do not use the picture.
 */
#include "table/wheel/wheel_visuals.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "platform/render/material.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"
#include "table/wheel/wheel_geometry.h"

using namespace wheel_geometry;

namespace wheel_atlas {

// Scales so that the bowl's outer edge lands on the disc's edge: 0.45 m gives 460 pixels, 0.225 m
// gives 230. Called with 1.0 it gives the pixels per metre.
float BowlPixels(float metres) {
    return metres / kBowlOuterR * kBowlRadius;
}

float RotorPixels(float metres) {
    return metres / RotorRim().x * kRotorRadius;
}

}  // namespace wheel_atlas

namespace {

namespace atlas = wheel_atlas;

// Dividing a pixel position by this gives its uv; v grows downward, as the picture's rows do.
constexpr glm::vec2 kAtlasSize{static_cast<float>(atlas::kWidth),
                               static_cast<float>(atlas::kHeight)};

// Maps a mesh seen from above onto a disc of the picture: (x, z) in metres to uv.
void MapFromAbove(plat::Mesh& mesh, glm::vec2 centre, float pixelsPerMetre) {
    // Height is dropped, so points above one another share a pixel. On the bowl, x = 0.45, z = 0
    // lands at pixel (924, 464), which is u = 0.451, v = 0.453.
    mesh.uvs.resize(mesh.positions.size());
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        const glm::vec3& p = mesh.positions[i];
        mesh.uvs[i] = (centre + glm::vec2(p.x, p.z) * pixelsPerMetre) / kAtlasSize;
    }
}

// Maps every vertex onto one point of the picture (a solid colour).
void MapToPoint(plat::Mesh& mesh, glm::vec2 pixel) {
    mesh.uvs.assign(mesh.positions.size(), pixel / kAtlasSize);
}

// Fits the mesh's own uvs (0..1 each way) into a strip of the picture; the ring's u runs the
// other way round from the strip's cells, so it is turned over.
void MapToStrip(plat::Mesh& mesh, float top, float bottom, bool mirror) {
    // Reads the uvs the mesh came with, so it must run once only on a fresh mesh. With mirror, u =
    // 0.25 becomes 0.75, pixel column 1536.
    for (glm::vec2& uv : mesh.uvs) {
        const float u = mirror ? 1.0f - uv.x : uv.x;
        uv = glm::vec2(u * kAtlasSize.x, top + uv.y * (bottom - top)) / kAtlasSize;
    }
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

// A surface of revolution cut into flat facets, as a gem is.
std::shared_ptr<plat::Mesh> Faceted(const std::vector<glm::vec2>& profile, int facets) {
    // The crease limit of 1 degree is far below the 45 degrees between eight facets, so the edges
    // stay sharp instead of being shaded round.
    return plat::make_lathe(profile, {.segments = facets, .crease_degrees = 1.0f});
}

// The four turrets of the shop, in its order: a cut diamond on a stem, a two-tier fountain,
// a chess pawn and the classic cross with its four arms.
std::shared_ptr<plat::Mesh> Turret(int variant) {
    std::vector<plat::MeshPart> parts;
    switch (variant) {
        case 0: {
            parts.push_back({plat::make_cylinder(0.009f, 0.03f), At({0, 0.015f, 0})});
            // The profile starts and ends at radius 0, which closes the gem; its lower point at
            // 0.026 sits inside the stem, which reaches 0.03.
            const std::vector<glm::vec2> gem = {
                {0.0f, 0.026f}, {0.034f, 0.058f}, {0.024f, 0.072f}, {0.0f, 0.072f}};
            parts.push_back({Faceted(gem, 8)});
            break;
        }
        case 1: {
            // The profile doubles back at each tier (out to 0.040, then in to 0.007 a little
            // lower), which hollows the basin.
            const std::vector<glm::vec2> fountain = {
                {0.0f, 0.0f},     {0.020f, 0.0f},   {0.016f, 0.005f}, {0.008f, 0.012f},
                {0.007f, 0.022f}, {0.036f, 0.026f}, {0.040f, 0.032f}, {0.034f, 0.033f},
                {0.007f, 0.030f}, {0.006f, 0.050f}, {0.024f, 0.054f}, {0.026f, 0.059f},
                {0.021f, 0.060f}, {0.005f, 0.058f}, {0.004f, 0.074f}, {0.010f, 0.080f},
                {0.0f, 0.090f}};
            parts.push_back({plat::make_lathe(fountain, {.segments = 40})});
            break;
        }
        case 2: {
            const std::vector<glm::vec2> pawn = {
                {0.0f, 0.0f},     {0.030f, 0.0f},   {0.030f, 0.006f}, {0.025f, 0.010f},
                {0.020f, 0.013f}, {0.013f, 0.028f}, {0.009f, 0.044f}, {0.017f, 0.047f},
                {0.017f, 0.052f}, {0.008f, 0.055f}, {0.0f, 0.056f}};
            parts.push_back({plat::make_lathe(pawn, {.segments = 40})});
            // The head's underside is at 0.069 - 0.016 = 0.053, below the body's top at 0.056, so
            // no gap shows at the neck.
            parts.push_back({plat::make_sphere(0.016f), At({0, 0.069f, 0})});
            break;
        }
        // Variant 3, and whatever number has no case above, gets the cross; TurretMaterial falls
        // back in the same way, so shape and metal stay paired.
        default:
            parts.push_back({plat::make_cylinder(0.012f, 0.05f), At({0, 0.025f, 0})});
            for (int arm = 0; arm < 4; ++arm) {
                const glm::mat4 turn =
                    glm::rotate(glm::mat4(1.0f), glm::radians(90.0f * arm), glm::vec3(0, 1, 0));
                // The arm is first moved out by half its length, so it runs from the axis to 0.07,
                // and then turned about the axis. The other order would leave all four arms on one
                // side.
                parts.push_back(
                    {plat::make_box({0.07f, 0.008f, 0.008f}), turn * At({0.035f, 0.045f, 0})});
                parts.push_back({plat::make_sphere(0.009f), turn * At({0.072f, 0.045f, 0})});
            }
            parts.push_back({plat::make_sphere(0.014f), At({0, 0.062f, 0})});
            break;
    }
    return plat::merge_meshes(parts);
}

std::shared_ptr<plat::Material> TurretMaterial(int variant) {
    switch (variant) {
        case 0: {
            auto m = Metal("turret crystal", {0.78f, 0.90f, 1.0f, 1});
            m->shininess = 200.0f;
            m->emissive = {0.10f, 0.13f, 0.16f};
            return m;
        }
        case 1:
            return Metal("turret gold", {0.92f, 0.72f, 0.30f, 1});
        case 2: {
            auto m = Metal("turret ebony", {0.10f, 0.09f, 0.09f, 1});
            m->shininess = 140.0f;
            return m;
        }
        default:
            return Metal("turret chrome", {0.82f, 0.83f, 0.86f, 1});
    }
}

}  // namespace

void AddWheelVisuals(plat::Scene& scene, WheelObjects& w, const WheelOptions& o) {
    // The options are const, so the fallback goes into a copy. Both renderers below get this same
    // pointer.
    std::shared_ptr<plat::Material> look = o.look;
    if (!look) look = plat::Material::make("wheel wood", {0.45f, 0.24f, 0.11f, 1});
    // The middle of the metal patch, pixel (1024, 96), lies 64 pixels from its edges, so texture
    // filtering does not pick up the colours next to it.
    const glm::vec2 metal = 0.5f * (atlas::kMetalMin + atlas::kMetalMax);

    // The bowl: the outside and the rim, the track and apron the ball runs on, the diamonds.
    std::vector<plat::MeshPart> bowl;
    // The outer wall rises to the rim's height, and the lip's first point has that same height,
    // which makes the rim's top flat. The lip ends where TrackAndApron begins, so the two meshes
    // meet.
    std::vector<glm::vec2> outside = {{kBowlOuterR, -0.02f}, {kBowlOuterR, RimY()}};
    for (glm::vec2 p : TrackLip()) outside.push_back(p);
    for (auto mesh : {plat::make_lathe(outside, {.segments = 96}),
                      plat::make_lathe(TrackAndApron(), {.segments = 96})}) {
        MapFromAbove(*mesh, atlas::kBowlCentre, atlas::BowlPixels(1.0f));
        bowl.push_back({mesh});
    }
    plat::Object* diamonds = w.bowl->find("diamonds");
    int i = 0;
    for (plat::Object* d : diamonds->children()) {
        // Diamonds alternate in child order: even ones are long along their own z, odd ones along
        // x.
        auto mesh = plat::make_box(i++ % 2 == 0 ? glm::vec3(0.010f, 0.008f, 0.024f)
                                                : glm::vec3(0.024f, 0.008f, 0.010f));
        MapToPoint(*mesh, metal);
        // The two matrices bring the box into the bowl's frame, where the merged mesh hangs. The
        // place is baked in here, so moving a diamond's object later does not move its picture.
        bowl.push_back({mesh, diamonds->local_matrix() * d->local_matrix()});
    }
    plat::Object& bowlLook = scene.create("rouletteRenderer", w.bowl);
    w.bowlRenderer = &bowlLook.add<plat::MeshRenderer>(plat::merge_meshes(bowl), look);

    // The rotor: its side and cone, the number ring, the pockets, the frets.
    std::vector<plat::MeshPart> rotor;
    const std::vector<glm::vec2> side = {{RotorRim().x, 0.0f}, RotorRim()};
    // These points repeat the inner part of RotorSurface, and the ring's repeat its outer part; a
    // change there must be made here too, or the ball will not run on what is seen.
    const std::vector<glm::vec2> cone = {
        {kPocketInnerR, kPocketFloorY}, {0.176f, 0.034f}, {0.060f, 0.075f}, {0.0f, kHubTopY}};
    for (auto mesh :
         {plat::make_lathe(side, {.segments = 96}), plat::make_lathe(cone, {.segments = 96})}) {
        MapFromAbove(*mesh, atlas::kRotorCentre, atlas::RotorPixels(1.0f));
        rotor.push_back({mesh});
    }
    const std::vector<glm::vec2> ringProfile = {RotorRim(), {0.235f, 0.036f}};
    auto ring = plat::make_lathe(ringProfile, {.segments = 37 * 3, .crease_degrees = 90.0f});
    MapToStrip(*ring, atlas::kRingTop, atlas::kRingBottom, /*mirror=*/true);
    rotor.push_back({ring});
    // The seen floor lies 0.3 mm above the height in RotorSurface, and the outer wall 0.2 mm
    // further out.
    const std::vector<glm::vec2> pocket = {{0.2352f, 0.036f},
                                           {kPocketOuterR + 0.0002f, kPocketFloorY + 0.0003f},
                                           {kPocketInnerR, kPocketFloorY + 0.0003f}};
    const float cell = kAtlasSize.x / 37.0f;
    for (int slot = 0; slot < 37; ++slot) {
        plat::LatheOptions sector;
        sector.segments = 3;
        // Half a pocket back from the slot's angle, so the slot is centred: slot 0 covers -4.86 to
        // 4.86 degrees and slot 1 covers -14.59 to -4.86, with no gap between them.
        sector.start_degrees = PocketAngle(slot) - 180.0f / 37.0f;
        sector.sweep_degrees = 360.0f / 37.0f;
        auto mesh = plat::make_lathe(pocket, sector);
        // The whole pocket takes the one colour at the middle of its cell; for slot 1 that is 1.5
        // x 55.35, about pixel 83, in row 944.
        MapToPoint(*mesh, {cell * (static_cast<float>(slot) + 0.5f),
                           0.5f * (atlas::kPocketTop + atlas::kPocketBottom)});
        rotor.push_back({mesh});
    }
    const float fretHeight = kFretTopY - kPocketFloorY;
    plat::Object* frets = w.rotor->find("frets");
    for (plat::Object* f : frets->children()) {
        // The pocket is 53 mm deep from wall to wall; the extra 4 mm lets the fret's ends sink
        // into the walls.
        auto mesh = plat::make_box(
            {kPocketOuterR - kPocketInnerR + 0.004f, fretHeight, 2.0f * kFretHalfThickness});
        MapToPoint(*mesh, metal);
        // Placed in the rotor's frame, so the frets turn with the merged mesh.
        rotor.push_back({mesh, frets->local_matrix() * f->local_matrix()});
    }
    plat::Object& rotorLook = scene.create("rouletteInsideRenderer", w.rotor);
    w.rotorRenderer = &rotorLook.add<plat::MeshRenderer>(plat::merge_meshes(rotor), look);

    // Turrets: every variant made, the selected one shown (the shop swaps them).
    for (size_t t = 0; t < w.turrets->children().size(); ++t)
        Show(*w.turrets->children()[t], Turret(static_cast<int>(t)),
             TurretMaterial(static_cast<int>(t)));

    Show(*w.ball, plat::make_sphere(o.ballRadius, 24, 12), Metal("ball", {0.96f, 0.95f, 0.92f, 1}));
}
